#pragma once

#include <array>
#include <vector>

#include <QWidget>

#include "models/ai_inference_backend.h"

class BackendChoiceButton;
class QVariantAnimation;

struct InferenceBackendPickerOptions {
    bool interactive = true;
    // Smaller sizes, for bars.
    bool compact = false;
    bool collapsed = false;
};

// The backend picker: three buttons in the order tiled CPU, SIMD CPU, GPU. Expanded, they are equally wide text
// buttons under the group captions "CPU" (over the first two) and "GPU"; collapsed, three square buttons with
// marks; a change between the two forms moves the control's size over 200 ms, the form anchored at the top
// centre. A tap picks the tapped backend and reports it, also when it was already picked; a picker that is not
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
    // The run of the size from one form to the other.
    QVariantAnimation* sizeAnimation() const { return m_sizeAnimation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void chosen(AIInferenceBackend backend);

private:
    void build();
    void tap(AIInferenceBackend backend);
    // The form's own size: the collapsed row at its hint, the expanded one as wide as the control was.
    QSize formSize() const;
    void placeForm();

    AIInferenceBackend m_selected;
    Options m_options;
    QWidget* m_form = nullptr;
    std::vector<BackendChoiceButton*> m_buttons;
    QVariantAnimation* m_sizeAnimation;
    // The width the expanded form last had, for the way back from the collapsed one.
    int m_expandedWidth = 0;
};
