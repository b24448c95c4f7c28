#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "base/kessal_json_fwd.h"
#include "models/ai_inference_backend.h"

class InferenceBackendSegmented;
class QComboBox;

// The model and backend chooser of the swarm panels. Without models only the dim hint where to get one; else a
// dropdown of the models (value "repo_id", text swarm_panel_texts::modelItemText) with the chosen one shown, and
// 10 below the backend picker, compact and expanded. Choosing runs the model or the backend action. The compact
// flag is the ask panel's and changes nothing.
class SwarmInferenceBar : public QWidget {
    Q_OBJECT

public:
    using ModelAction = std::function<void(const QString& repoId)>;
    using BackendAction = std::function<void(AIInferenceBackend backend)>;

    SwarmInferenceBar(const KessalJson& models, const std::optional<QString>& repoId, AIInferenceBackend backend,
                      ModelAction onModel, BackendAction onBackend, bool compact = false, QWidget* parent = nullptr);

    // Null without models.
    QComboBox* models() const { return m_models; }
    InferenceBackendSegmented* backends() const { return m_backends; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_models = nullptr;
    // The field's arrow, drawn over its right end.
    QWidget* m_arrow = nullptr;
    InferenceBackendSegmented* m_backends = nullptr;
};
