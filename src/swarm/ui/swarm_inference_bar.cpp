/*
 * Builds a column that holds either a single hint label or a model dropdown above a backend
 * picker, and hands the user's picks to the two callbacks. The constructor reads the model list
 * once, so a changed list needs a new bar. Each dropdown row carries its repo id as item data, and
 * that id is what the model callback receives. The arrow is a separate label laid over the
 * dropdown, which the event filter puts back in place whenever the dropdown is resized.
 */
#include "swarm/ui/swarm_inference_bar.h"

#include <utility>

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "models/ui/inference_backend_segmented.h"
#include "swarm/swarm_panel_texts.h"
#include "swarm/ui/swarm_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/eliding_combo_box.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kPickerGap = 10;
constexpr int kFieldHeight = 40;
constexpr int kArrowSide = 16;
constexpr int kArrowInset = 12;

}  // namespace

SwarmInferenceBar::SwarmInferenceBar(const KessalJson& models, const std::optional<QString>& repoId,
                                     AIInferenceBackend backend, ModelAction onModel, BackendAction onBackend,
                                     bool /*compact*/, QWidget* parent)
    : QWidget(parent) {
    setObjectName("swarmInferenceBar");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPickerGap);

    // A value that is not an array counts as no models. This branch returns before the dropdown,
    // the arrow and the picker exist, so their pointers stay null and neither callback can run.
    if (!models.is_array() || models.empty()) {
        auto* hint = new QLabel(QStringLiteral("Download a .entity model in Browse → AI → Models"));
        hint->setObjectName("swarmModelHint");
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setStyleSheet(
            QStringLiteral("color: %1; %2")
                .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)), AppFonts::kRegular12.css()));
        column->addWidget(hint);
        return;
    }

    m_models = new ElidingComboBox;
    m_models->setObjectName("swarmModelField");
    m_models->setAccessibleName(QStringLiteral("Model"));
    // Sizes the field from the minimum length set below instead of its longest entry, so a long
    // model name does not push the bar wider.
    m_models->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_models->setMinimumContentsLength(8);
    m_models->setMinimumHeight(kFieldHeight);
    m_models->view()->setTextElideMode(Qt::ElideRight);
    m_models->setStyleSheet(
        QStringLiteral(
            "QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
            "padding: 0 12px; %4 } QComboBox::drop-down { border: none; background: transparent; width: 28px; } "
            "QComboBox QAbstractItemView { background: %1; color: %2; "
            "selection-background-color: %5; }")
            .arg(AppColors::css(QColor::fromRgba(AppColors::kSwarmChip)),
                 AppColors::css(QColor::fromRgba(AppColors::kWhite)),
                 AppColors::css(AppColors::withAlpha(AppColors::kSwarmViolet, 0.35)), AppFonts::kRegular13.css(),
                 AppColors::css(AppColors::withAlpha(AppColors::kSwarmViolet, 0.3))));
    // A model that is not an object, or has no text under "repo_id", still gets a row, with an
    // empty id. Picking it passes an empty string to onModel.
    for (const KessalJson& model : models) {
        const QString id = model.is_object() ? json_member::textAt(model, "repo_id").value_or(QString()) : QString();
        m_models->addItem(swarm_panel_texts::modelItemText(model), id);
    }
    auto* arrow = new QLabel(m_models);
    arrow->setPixmap(glyphIcon(app_glyphs::chevronDown(), AppColors::withAlpha(AppColors::kWhite, 0.7))
                         .pixmap(QSize(kArrowSide, kArrowSide), devicePixelRatioF()));
    arrow->setFixedSize(kArrowSide, kArrowSide);
    // Clicks on the arrow go through to the dropdown beneath it, which would otherwise not open
    // there.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrow = arrow;
    // m_arrow must be set by now, because the filter moves it without a null check.
    m_models->installEventFilter(this);
    // findData gives -1 for an id that is not in the list, so an unknown id shows no selection,
    // just as a missing repoId does. The activated signal comes from user picks, so this call does
    // not run onModel.
    m_models->setCurrentIndex(repoId ? m_models->findData(*repoId) : -1);
    connect(m_models, &QComboBox::activated, this, [this, onModel = std::move(onModel)](int index) {
        if (onModel) {
            onModel(m_models->itemData(index).toString());
        }
    });
    column->addWidget(m_models);

    m_backends = new InferenceBackendSegmented(backend, {.interactive = true, .compact = true, .collapsed = false});
    connect(m_backends, &InferenceBackendSegmented::chosen, this, [onBackend = std::move(onBackend)](auto chosen) {
        if (onBackend) {
            onBackend(chosen);
        }
    });
    column->addWidget(m_backends);
}

bool SwarmInferenceBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_models && event->type() == QEvent::Resize) {
        // Centres the arrow vertically, 12 from the right edge. In a field of 200 by 40 it lands
        // at x = 200 - 12 - 16 = 172 and y = (40 - 16) / 2 = 12.
        m_arrow->move(m_models->width() - kArrowInset - kArrowSide, (m_models->height() - kArrowSide) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_swarm_inference_bar.cpp"
