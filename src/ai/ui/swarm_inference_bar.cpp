/*
 * Stacks a model field over a backend picker, or shows just a hint when there is no model to
 * choose. The constructor fills both from its arguments, and later choices of the user go straight
 * to the two callbacks.
 */
#include "ai/ui/swarm_inference_bar.h"

#include <utility>

#include <QAbstractItemView>
#include <QLabel>
#include <QVBoxLayout>

#include "ai/json_field.h"
#include "ai/swarm_panel_texts.h"
#include "ai/ui/eliding_combo_box.h"
#include "ai/ui/inference_backend_segmented.h"
#include "engine/kessal_json.h"
#include "widgets/app_theme.h"

namespace {

constexpr int kPickerGap = 10;
constexpr int kFieldHeight = 40;

}  // namespace

SwarmInferenceBar::SwarmInferenceBar(const KessalJson& models, const std::optional<QString>& repoId,
                                     AIInferenceBackend backend, ModelAction onModel, BackendAction onBackend,
                                     bool /*compact*/, QWidget* parent)
    : QWidget(parent) {
    setObjectName("swarmInferenceBar");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPickerGap);

    // Covers a value that is no array as well as an empty one. This path returns before the field
    // and the picker are made, so neither callback is ever called.
    if (!models.is_array() || models.empty()) {
        auto* hint = new QLabel(QStringLiteral("Download a .entity model in Browse → AI → Models"));
        hint->setObjectName("swarmModelHint");
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setStyleSheet(
            QStringLiteral("color: %1; %2")
                .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)), AppFonts::kSwarmSmall.css()));
        column->addWidget(hint);
        return;
    }

    m_models = new ElidingComboBox;
    m_models->setObjectName("swarmModelField");
    m_models->setAccessibleName(QStringLiteral("Model"));
    // Bases the width on the minimum of 8 characters instead of the longest item, so a long model
    // name does not widen the bar.
    m_models->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_models->setMinimumContentsLength(8);
    m_models->setMinimumHeight(kFieldHeight);
    m_models->view()->setTextElideMode(Qt::ElideRight);
    for (const KessalJson& model : models) {
        // An entry that is no object or lacks a text repo_id still gets its row, with an empty id.
        const QString id = model.is_object() ? json_field::textAt(model, "repo_id").value_or(QString()) : QString();
        m_models->addItem(swarm_panel_texts::modelItemText(model), id);
    }
    // A missing or unknown id gives -1, which clears the first item that the combo box picked on
    // its own while being filled. With duplicate ids the first match wins.
    m_models->setCurrentIndex(repoId ? m_models->findData(*repoId) : -1);
    // activated() reports the user's choices only, so setting the index in code never calls
    // onModel. Choosing the current model again does call it.
    connect(m_models, &QComboBox::activated, this, [this, onModel = std::move(onModel)](int index) {
        if (onModel) {
            onModel(m_models->itemData(index).toString());
        }
    });
    column->addWidget(m_models);

    m_backends = new InferenceBackendSegmented(backend, {.interactive = true, .compact = true, .collapsed = false});
    // The picker also reports a tap on the backend already picked, so onBackend may get the same
    // value twice.
    connect(m_backends, &InferenceBackendSegmented::chosen, this, [onBackend = std::move(onBackend)](auto chosen) {
        if (onBackend) {
            onBackend(chosen);
        }
    });
    column->addWidget(m_backends);
}
