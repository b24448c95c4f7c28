/*
 * Builds the sheet's widgets once and from then on only updates them. An action button calls
 * ModelPipelineSheetState, the state signals a change, and refresh() reads it again and sets
 * texts, visibility and enabled flags. Which steps and buttons show, and with what labels, is
 * decided by the model_pipeline functions. The functions that build the header and the step bodies
 * also fill the member pointers and m_controls, so they all have to run before the first refresh()
 * at the end of the constructor.
 */
#include "models/ui/model_pipeline_sheet.h"

#include <algorithm>
#include <utility>

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

#include "base/app_palette.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "models/model_pipeline_sheet_state.h"
#include "models/ui/model_pipeline_dialogs.h"
#include "models/ui/models_theme.h"
#include "models/ui/pipeline_look.h"
#include "models/ui/pipeline_overview_card.h"
#include "models/ui/pipeline_progress_banner.h"
#include "models/ui/pipeline_step_card.h"
#include "widgets/app_dialog.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_notice_host.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"
#include "widgets/plain_text_field.h"
#include "widgets/scroll_area.h"
#include "widgets/widget_mounted.h"

namespace {

using model_pipeline::Control;
using model_pipeline::Step;

constexpr int kCloseSide = 22;
// The result box grows with the result up to this many lines, then scrolls.
constexpr int kResultLines = 14;

// Stacks the parts from top to bottom without outer margins. The layout makes the holder their
// parent; the holder itself has none until the caller puts it into a layout.
QWidget* column(std::initializer_list<QWidget*> parts, int spacing = 8) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* part : parts) {
        layout->addWidget(part);
    }
    return holder;
}

// Gives the state its access to the screen as callbacks. It runs in the sheet's initializer list,
// when the QWidget base exists but the label and card pointers are not set yet, so nothing here
// may touch those members.
ModelPipelineServices screenServices(ModelPipelineSheet* sheet, std::function<void()> onChanged) {
    const QPointer<QWidget> guard(sheet);
    ModelPipelineServices services;
    services.notice = noticesAbove(sheet);
    services.confirm = [sheet](const QString& title, const QString& message) {
        return showPipelineConfirm(sheet, title, message);
    };
    services.testPrompt = [sheet](const QString& title) { return showPipelineTestPrompt(sheet, title); };
    // The QPointer turns null when the sheet is destroyed, which a plain pointer could not tell.
    // The two dialog callbacks above hold the plain pointer, so they are for calling while the
    // sheet exists.
    services.mounted = [guard] { return widgetMounted(guard); };
    services.onChanged = std::move(onChanged);
    return services;
}

}  // namespace

// The state is a child of the sheet and is deleted with it. The order of the addWidget() calls
// below is the order on the screen.
ModelPipelineSheet::ModelPipelineSheet(std::shared_ptr<KessalEngine> engine, KessalJson entry,
                                       std::function<void()> onChanged, KessalJson task, QWidget* parent)
    : QWidget(parent),
      m_state(new ModelPipelineSheetState(std::move(engine), std::move(entry), std::move(task),
                                          screenServices(this, std::move(onChanged)), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 12);
    layout->setSpacing(10);
    layout->addWidget(header());

    m_banner = new PipelineProgressBanner;
    connect(m_banner, &PipelineProgressBanner::resetRequested, m_state, &ModelPipelineSheetState::resetTask);
    layout->addWidget(m_banner);

    m_error = pipeline_look::label({}, AppFonts::kRegular12, QColor::fromRgba(AppColors::kChatRed), true);
    m_error->setObjectName("errorLine");
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_error);

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    // The scroll bar keeps clear of the cards.
    list->setContentsMargins(0, 0, 12, 8);
    list->setSpacing(12);
    m_overview = new PipelineOverviewCard;
    list->addWidget(m_overview);
    // Each step listed gets a card here, even one that the entry doesn't show: refresh() hides the
    // cards that model_pipeline::steps() leaves out. A changed entry therefore needs no
    // rebuilding.
    const std::pair<Step, QWidget*> cards[] = {
        {Step::download, downloadBody()},
        {Step::safetensorsOnly,
         pipeline_look::label(QStringLiteral("Download only — no .entity pipeline."), AppFonts::kRegular13,
                              QColor::fromRgba(AppColors::kOrangeAccent), true)},
        {Step::convert, convertBody()},
        {Step::test, testBody()},
        {Step::deleteSource, deleteSourceBody()},
    };
    int number = 1;
    for (const auto& [step, stepBody] : cards) {
        // The fixed 2 does not move the counter: download is 1, safetensorsOnly 2, convert also 2,
        // test 3 and deleteSource 4. The numbers run without a gap or a repeat when one of the two
        // cards numbered 2 is hidden.
        auto* card = new PipelineStepCard(step == Step::safetensorsOnly ? 2 : number++, stepBody);
        m_steps[step] = card;
        list->addWidget(card);
    }
    // This button stands outside the numbered cards, but it is registered like the others, so
    // refresh() sets its label and visibility too.
    auto* deleteEntity = controlButton(Control::deleteEntity, "deleteEntity", true);
    deleteEntity->setProperty("buttonRole", "text");
    connect(deleteEntity, &QPushButton::clicked, m_state, &ModelPipelineSheetState::deleteEntity);
    list->addWidget(deleteEntity, 0, Qt::AlignLeft);
    // Takes the spare height, so that a short list keeps its cards together at the top.
    list->addStretch(1);

    QScrollArea* scroll = scrollArea(body, nullptr, {.seeThrough = true});
    scroll->setObjectName("pipelineList");
    // With stretch 1 the list gets the height that the header, banner and error line leave, and
    // those stay in place while it scrolls.
    layout->addWidget(scroll, 1);

    connect(m_state, &ModelPipelineSheetState::changed, this, &ModelPipelineSheet::refresh);
    // The labels and buttons were built without text; this call fills them without waiting for the
    // first signal.
    refresh();
}

QWidget* ModelPipelineSheet::header() {
    m_title = pipeline_look::label({}, AppFonts::kBold18, QColor::fromRgba(AppColors::kWhite), true);
    m_title->setObjectName("title");
    m_repoId = pipeline_look::label({}, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55), true);
    m_repoId->setObjectName("repoId");
    m_repoId->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* close = new QPushButton;
    close->setObjectName("close");
    close->setAccessibleName(QStringLiteral("Close"));
    close->setIcon(glyphIcon(app_glyphs::close(), AppColors::withAlpha(AppColors::kWhite, 0.8)));
    close->setIconSize(QSize(kCloseSide, kCloseSide));
    close->setProperty("buttonRole", "text");
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [this] { closeRoute(this); });

    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The text column takes all the width the close button leaves.
    row->addWidget(column({m_title, m_repoId}, 2), 1);
    row->addWidget(close, 0, Qt::AlignTop);
    return holder;
}

// Makes a button without text and enters it in m_controls, where refresh() finds it to set its
// label, visibility and enabled state. The caller still has to connect it and put it into a
// layout, which also gives it its parent.
QPushButton* ModelPipelineSheet::controlButton(Control control, const char* name, bool destructive) {
    QPushButton* button = pipeline_look::stepButton({}, destructive);
    button->setObjectName(name);
    m_controls.emplace_back(control, button);
    return button;
}

QWidget* ModelPipelineSheet::downloadBody() {
    m_downloaded = pipeline_look::label({}, AppFonts::kRegular13, AppColors::withAlpha(AppColors::kWhite, 0.8));
    m_downloaded->setObjectName("downloadedLine");
    QPushButton* download = controlButton(Control::download, "download");
    connect(download, &QPushButton::clicked, m_state, &ModelPipelineSheetState::download);
    auto* holder = column({m_downloaded});
    holder->layout()->addWidget(download);
    // The layout must already hold the button for this to find it. Without an alignment the button
    // would stretch across the whole card.
    holder->layout()->setAlignment(download, Qt::AlignLeft);
    return holder;
}

QWidget* ModelPipelineSheet::convertBody() {
    m_entityStatus = pipeline_look::label({}, AppFonts::kRegular13, Qt::white, true);
    m_entityStatus->setObjectName("entityStatus");
    QPushButton* reconvert = controlButton(Control::reconvert, "reconvert");
    QPushButton* convert = controlButton(Control::convert, "convert");
    // Both buttons start the same action; as two controls, each can have its own label and its own
    // rule for being shown.
    for (QPushButton* button : {reconvert, convert}) {
        connect(button, &QPushButton::clicked, m_state, &ModelPipelineSheetState::convert);
    }
    auto* holder = column({m_entityStatus});
    for (QPushButton* button : {reconvert, convert}) {
        holder->layout()->addWidget(button);
        holder->layout()->setAlignment(button, Qt::AlignLeft);
    }
    return holder;
}

QWidget* ModelPipelineSheet::testBody() {
    QPushButton* verify = controlButton(Control::verifyLoad, "verifyLoad");
    connect(verify, &QPushButton::clicked, m_state, &ModelPipelineSheetState::verifyLoad);
    QPushButton* cpu = controlButton(Control::testChatCpu, "testChatCpu");
    // The lambda supplies the argument that clicked cannot: false for the CPU button, true for the
    // GPU one.
    connect(cpu, &QPushButton::clicked, m_state, [this] { m_state->runChatTest(false); });
    QPushButton* gpu = controlButton(Control::testChatGpu, "testChatGpu");
    connect(gpu, &QPushButton::clicked, m_state, [this] { m_state->runChatTest(true); });

    auto* buttons = new QWidget;
    m_testButtons = new QBoxLayout(QBoxLayout::LeftToRight, buttons);
    m_testButtons->setContentsMargins(0, 0, 0, 0);
    m_testButtons->setSpacing(8);
    for (QPushButton* button : {verify, cpu, gpu}) {
        m_testButtons->addWidget(button, 0, Qt::AlignLeft);
    }
    m_testButtons->addStretch(1);

    // Read-only and selectable; a long word (a path, a reply without spaces) breaks where the line ends.
    m_result = new PlainTextField;
    m_result->setObjectName("resultBox");
    m_result->setReadOnly(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_result->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_result->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed-width font keeps the indentation of the formatted JSON in line.
    m_result->setFont(AppFonts::kRegular11.applyTo(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    // The arg() call with several strings fills %1 to %3 in one pass; %4 is then the lowest marker
    // left for the number.
    m_result->setStyleSheet(QString("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3;"
                                    " border-radius: %4px; }")
                                .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.85)),
                                     AppColors::css(QColor::fromRgba(AppColors::kChatPage)),
                                     AppColors::css(QColor::fromRgba(AppColors::kChatHairline)))
                                .arg(AppRadii::kCorner8));
    m_result->setLineRange(1, kResultLines);
    return column({buttons, m_result}, 10);
}

QWidget* ModelPipelineSheet::deleteSourceBody() {
    QPushButton* remove = controlButton(Control::deleteSource, "deleteSource", true);
    connect(remove, &QPushButton::clicked, m_state, &ModelPipelineSheetState::deleteSource);
    auto* holder = column({remove});
    holder->layout()->setAlignment(remove, Qt::AlignLeft);
    return holder;
}

void ModelPipelineSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The three test buttons share a row while they fit, and stand one under the other when they do not.
    int needed = 0;
    // Adds up each button's preferred width and one spacing. Widths of 100, 120 and 120 with
    // spacing 8 need 364, so the buttons share a row from a sheet width of 474 and are stacked at
    // 473. Hidden buttons count as well, so the direction doesn't depend on which of them are
    // shown.
    for (int i = 0; i < m_testButtons->count(); ++i) {
        // The stretch at the end of the layout is an item without a widget and is passed over.
        if (QWidget* button = m_testButtons->itemAt(i)->widget()) {
            needed += button->sizeHint().width() + m_testButtons->spacing();
        }
    }
    // The cards' margins, badge and the list's scroll bar gap take about 110 px of the sheet's width.
    const bool fits = needed <= event->size().width() - 110;
    m_testButtons->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Sets all parts from the state as it stands, whatever has changed, so it can be called
// repeatedly. The entry and the busy state are read once at the top, so that the header, steps and
// buttons agree with each other.
void ModelPipelineSheet::refresh() {
    const ModelCatalogEntry entry = m_state->entry();
    const model_pipeline::Busy busy = m_state->busy();
    const QString repoId = QString::fromStdString(entry.repoId);
    // A model without a title is headed by its repo id, which then also stands in the line below.
    m_title->setText(entry.title.empty() ? repoId : QString::fromStdString(entry.title));
    m_repoId->setText(repoId);

    m_banner->setVisible(busy.thisModel);
    // The task reaches the banner only while it is shown; a hidden banner keeps what it was given
    // last.
    if (busy.thisModel) {
        m_banner->setTask(m_state->task());
    }
    // No error and an empty one are treated alike: the line is hidden and takes no room in the
    // layout.
    const QString error = m_state->error().value_or(QString());
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());

    m_overview->setEntry(entry, m_state->tested());
    const std::vector<model_pipeline::StepView> steps =
        model_pipeline::steps(entry, m_state->task(), busy.thisModel, m_state->tested());
    for (const auto& [step, card] : m_steps) {
        const auto view =
            std::find_if(steps.begin(), steps.end(),
                         [step = step](const model_pipeline::StepView& shown) { return shown.step == step; });
        if (view != steps.end()) {
            card->setTexts(view->title, view->description);
            card->setFlags(view->done, view->active);
        }
        // A card whose step is missing from the list keeps its old texts and flags unseen, and
        // gets new ones before it is shown again.
        card->setVisible(view != steps.end());
    }
    for (const auto& [control, button] : m_controls) {
        const model_pipeline::ControlView view = model_pipeline::control(control, entry, busy);
        button->setText(view.label);
        button->setVisible(view.shown);
        button->setEnabled(view.enabled);
    }

    m_downloaded->setText(model_pipeline::downloadedLine(entry));
    m_downloaded->setVisible(entry.hfInstalled);
    const std::optional<model_pipeline::EntityStatus> status = model_pipeline::entityStatus(entry);
    m_entityStatus->setVisible(status.has_value());
    if (status) {
        m_entityStatus->setText(status->text);
        // The label was built white, and the tone can differ from one status to the next, so the
        // colour is set along with the text.
        pipeline_look::recolor(m_entityStatus, AppFonts::kRegular13, pipeline_look::toneColor(status->tone));
    }
    const std::optional<QString>& result = m_state->result();
    // Only a missing result hides the box; an empty one still shows it.
    m_result->setVisible(result.has_value());
    // Setting the same text again would drop the user's selection.
    if (result && m_result->toPlainText() != model_pipeline::prettyJson(*result)) {
        // The box holds the formatted text, so the comparison uses that too. Compared with the raw
        // result, it would differ wherever formatting changes the text, and be set again at each
        // refresh.
        m_result->setPlainText(model_pipeline::prettyJson(*result));
    }
}

QFuture<void> showModelPipelineSheet(const QWidget* context, std::shared_ptr<KessalEngine> engine, KessalJson entry,
                                     std::function<void()> onChanged, KessalJson task) {
    // Both JSON values arrived by value, so moving them hands on this function's own copies and
    // leaves the caller's alone.
    auto* sheet = new ModelPipelineSheet(std::move(engine), std::move(entry), std::move(onChanged), std::move(task));
    // The sheet's answer carries nothing the caller needs, so the continuation drops it and turns
    // the result into a QFuture<void>. Launched as Sync, it needs no thread of its own.
    return showBottomSheet(context, sheet,
                           {.background = QColor::fromRgba(AppColors::kChatSheet),
                            .fullHeight = true,
                            .draggableExtent = BottomSheetExtent{0.45, 0.88, 0.95}})
        .then(QtFuture::Launch::Sync, [](const QVariant&) {});
}

#include "moc_model_pipeline_sheet.cpp"
