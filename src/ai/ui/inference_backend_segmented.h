#pragma once

#include <array>
#include <vector>

#include <QWidget>

#include "ai/ai_inference_backend.h"

class BackendChoiceButton;

struct InferenceBackendPickerOptions {
    bool interactive = true;
    // Smaller sizes, for bars.
    bool compact = false;
    bool collapsed = false;
};

// The backend picker: three buttons in the order tiled CPU, SIMD CPU, GPU. Expanded, they are equally wide text
// buttons under the group captions "CPU" (over the first two) and "GPU"; collapsed, three square buttons with
// marks. A tap picks the tapped backend and reports it, also when it was already picked; a picker that is not
// interactive shows the same and ignores taps.
class InferenceBackendSegmented : public QWidget {
    Q_OBJECT

public:
    using Options = InferenceBackendPickerOptions;

    static constexpr std::array<AIInferenceBackend, 3> kOrder = {AIInferenceBackend::cpuTiled,
                                                                 AIInferenceBackend::cpuSimd, AIInferenceBackend::gpu};

    explicit InferenceBackendSegmented(AIInferenceBackend selected, Options options = {}, QWidget* parent = nullptr);

    AIInferenceBackend selected() const { return m_selected; }
    // Picks the backend without reporting it.
    void setSelected(AIInferenceBackend backend);
    bool isCollapsed() const { return m_options.collapsed; }
    void setCollapsed(bool collapsed);
    // The buttons in their order.
    const std::vector<BackendChoiceButton*>& buttons() const { return m_buttons; }

signals:
    void chosen(AIInferenceBackend backend);

private:
    void build();
    void tap(AIInferenceBackend backend);

    AIInferenceBackend m_selected;
    Options m_options;
    QWidget* m_form = nullptr;
    std::vector<BackendChoiceButton*> m_buttons;
};
