/*
 * Shows the first-run setup as a page with a scrolling body and a bar of buttons fixed below it,
 * once for the disclaimer step and once for the model setup. The constructor builds the widgets of
 * both steps, then the controller that holds the state. Clicks only call the controller; its
 * changed signal leads back to render, which shows the current step, copies the state into the
 * widgets and lays out the page. The bars and their buttons are in no layout, so placeContent sets
 * their geometry by hand after a render or a resize.
 */
#include "onboarding/ui/lite_brain_onboarding_screen.h"

#include <algorithm>

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "base/json_member.h"
#include "onboarding/lite_brain_setup_controller.h"
#include "onboarding/onboarding_store.h"
#include "onboarding/ui/onboarding_panel.h"
#include "onboarding/ui/onboarding_theme.h"
#include "onboarding/ui/setup_progress_bar.h"
#include "widgets/app_dialog.h"
#include "widgets/app_theme.h"
#include "widgets/scroll_area.h"

namespace {

constexpr double kBarOpacity = 0.96;

constexpr int kMaxBodyWidth = 760;
constexpr int kBodyInsetSide = 24;
constexpr int kBodyInsetTop = 20;
constexpr int kBodyInsetBottom = 24;
constexpr int kBodyEndGap = 100;
constexpr int kDoneMinHeight = 48;

constexpr const char* kModelId = OnboardingStore::kLiteBrainRepoId;

QColor white(double opacity) {
    return AppColors::withAlpha(AppColors::kWhite, opacity);
}

// A wrapped label in the given font and colour.
QLabel* label(const QString& text, const AppTextStyle& style, const QColor& color,
              Qt::TextFormat format = Qt::PlainText) {
    auto* label = new QLabel;
    label->setFont(style.applyTo(label->font()));
    label->setTextFormat(format);
    label->setWordWrap(true);
    label->setStyleSheet(QString("color: %1; background: transparent;").arg(AppColors::css(color)));
    label->setText(text);
    return label;
}

// Our own text as rich text with a line height of factor × the font size; new lines break the text.
QString withLineHeight(const QString& text, int pixelSize, double factor) {
    // Escaping comes before the line breaks go in, or the <br> tags would be escaped as well. The
    // text is inserted last, so a "%1" inside it stays as it is. A 13 px font with factor 1.45
    // gives 18.85, rounded to 19 px.
    return QString("<div style=\"line-height: %1px;\">%2</div>")
        .arg(qRound(pixelSize * factor))
        .arg(text.toHtmlEscaped().replace('\n', "<br>"));
}

QLabel* paragraph(const QString& text, const AppTextStyle& style, const QColor& color, double lineHeight) {
    // The line height exists only as markup, hence the rich text format; the style still sets font
    // and size.
    return label(withLineHeight(text, style.pixelSize, lineHeight), style, color, Qt::RichText);
}

QLabel* title(const QString& text) {
    return paragraph(text, AppFonts::kSetupTitle, AppColors::withAlpha(AppColors::kCyanAccent, 1.0), 1.1);
}

// The item with an empty gap above it, so that hiding the pair removes both.
QWidget* spacedAbove(int gap, QWidget* item) {
    // The row has no parent yet and becomes the item's parent through the layout. The caller must
    // add the row, not the item, to its column, and must hide the row to close the gap.
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, gap, 0, 0);
    column->setSpacing(0);
    column->addWidget(item);
    return row;
}

QPushButton* button(const QString& text, const char* role, const char* name) {
    // Created without a parent: the bar that uses the button adopts it with setParent and places
    // it itself.
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("buttonRole", role);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

int buttonHeight(const QPushButton* button) {
    // Qt does not let a geometry go below the minimum height, so the layout has to count with it
    // too. A hint of 30 with a minimum of 48 gives 48.
    return std::max(button->sizeHint().height(), button->minimumHeight());
}

// The translucent strip under the body, with a thin line along its top edge.
class BottomBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::withAlpha(AppColors::kSetupBar, kBarOpacity));
        painter.fillRect(QRect(0, 0, width(), 1), white(0.10));
    }
};

// Left edge and width of a bar's content: its insets, and no wider than the body's column.
std::pair<int, int> barContent(int width, int insetLeft, int insetRight) {
    // With insets of 16, a width of 1000 leaves 968, so the content is 760 wide and starts at 16 +
    // 104 = 120. A width of 400 leaves 368, all of it used from 16 on. A bar narrower than its
    // insets gets a content width of 0, not a negative one.
    const int available = std::max(0, width - insetLeft - insetRight);
    const int contentWidth = std::min(available, kMaxBodyWidth);
    return {insetLeft + (available - contentWidth) / 2, contentWidth};
}

}  // namespace

LiteBrainOnboardingScreen::LiteBrainOnboardingScreen(std::shared_ptr<KessalEngine> engine, QWidget* parent)
    : LiteBrainOnboardingScreen(std::move(engine), OnboardingStore::instance(), parent) {}

// The controller keeps a reference to the store, so the store must outlive this screen.
LiteBrainOnboardingScreen::LiteBrainOnboardingScreen(std::shared_ptr<KessalEngine> engine, OnboardingStore& store,
                                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName("liteBrainOnboardingScreen");
    // The page's own background shows through the scrolling body.
    setStyleSheet("QWidget#onboardingViewport, QWidget#onboardingContent { background: transparent; }");

    auto* content = new QWidget;
    content->setObjectName("onboardingContent");
    m_bodyColumn = new QVBoxLayout(content);
    m_bodyColumn->setContentsMargins(kBodyInsetSide, kBodyInsetTop, kBodyInsetSide, kBodyInsetBottom);
    m_bodyColumn->setSpacing(0);
    // Both bodies share one column. A hidden widget takes no room in a layout, so the visible one
    // starts at the top.
    m_bodyColumn->addWidget(disclaimerBody());
    m_bodyColumn->addWidget(setupBody());
    // Takes up the spare height when the window is taller than the body, which would otherwise be
    // stretched.
    m_bodyColumn->addStretch(1);
    m_scroll = scrollArea(content, this);
    m_scroll->viewport()->setObjectName("onboardingViewport");
    // Installed only after m_scroll is set, because eventFilter reads m_scroll on a resize.
    content->installEventFilter(this);

    m_disclaimerBar = disclaimerBar();
    m_setupBar = setupBar();

    // Created last: its first install check renders into the widgets above.
    m_controller = new LiteBrainSetupController(std::move(engine), store, this);
    connect(m_controller, &LiteBrainSetupController::changed, this, &LiteBrainOnboardingScreen::render);
    // Whatever the controller changed in its own constructor was signalled before the connection
    // existed, so the first state is fetched here.
    render();
}

QWidget* LiteBrainOnboardingScreen::disclaimerBody() {
    m_disclaimerBody = new QWidget;
    m_disclaimerBody->setObjectName("disclaimerBody");
    auto* column = new QVBoxLayout(m_disclaimerBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(title(QStringLiteral("Lite Brain — Risk notice")));
    column->addSpacing(6);
    QLabel* model = label(kModelId, AppFonts::kRegular12, white(0.45));
    // Replaces the font set by label() with a fixed-width one in the same style. The label's style
    // sheet sets only colours, so it does not override this.
    model->setFont(AppFonts::kRegular12.applyTo(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    column->addWidget(model);
    column->addSpacing(20);

    auto* warning = new OnboardingPanel(AppColors::withAlpha(AppColors::kOrangeAccent, 0.08),
                                        AppColors::withAlpha(AppColors::kOrangeAccent, 0.28), 14);
    QLabel* heading = label(QStringLiteral("WARNING — DISCLAIMER"), AppFonts::kSetupWarningHeading,
                            AppColors::withAlpha(AppColors::kOrangeAccent, 0.95));
    warning->column()->addWidget(heading);
    warning->column()->addSpacing(10);
    warning->column()->addWidget(paragraph(QStringLiteral("ZoziZadivo is a chaotic AI system.\n\n"
                                                          "Responses may be inaccurate, unpredictable, or completely "
                                                          "wrong.\n\n"
                                                          "Don't use this for medical, legal, financial, or "
                                                          "important decisions."),
                                           AppFonts::kRegular13, white(0.88), 1.45));
    warning->column()->addSpacing(14);
    // The line height follows the font of the second span. The fonts and colours go in with a
    // single arg call, which fills %2 to %5 in one pass and does not search the inserted text for
    // further markers.
    const QString swarmLine = QString(
                                  "<div style=\"line-height: %1px;\"><span style=\"%2 color: %3;\">Ask a swarm. </span>"
                                  "<span style=\"%4 color: %5;\">Don't take it too seriously.</span>"
                                  "</div>")
                                  .arg(qRound(AppFonts::kExtraBold20.pixelSize * 1.25))
                                  .arg(AppFonts::kRegular13.css(), AppColors::css(white(0.88)),
                                       AppFonts::kExtraBold20.css(), AppColors::css(white(0.95)));
    warning->column()->addWidget(label(swarmLine, AppFonts::kRegular13, white(0.88), Qt::RichText));
    column->addWidget(warning);
    column->addSpacing(kBodyEndGap);
    return m_disclaimerBody;
}

QWidget* LiteBrainOnboardingScreen::disclaimerBar() {
    auto* bar = new BottomBar(this);
    bar->setObjectName("disclaimerBar");
    m_acceptButton = button(QStringLiteral("I understand — continue"), "filled", "acceptButton");
    m_acceptButton->setParent(bar);
    // The controller does not exist yet when this runs; the lambda reads m_controller at the time
    // of the click.
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { m_controller->acceptDisclaimerAndContinue(); });
    return bar;
}

QWidget* LiteBrainOnboardingScreen::setupBody() {
    // The labels for changing values start empty here and get their text in renderSetup, so they
    // are kept as members, as are the rows that come and go.
    m_setupBody = new QWidget;
    m_setupBody->setObjectName("setupBody");
    auto* column = new QVBoxLayout(m_setupBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(title(QStringLiteral("Lite Brain — Download & test")));
    column->addSpacing(10);
    column->addWidget(paragraph(QStringLiteral("Pull Hugging Face weights into on-device storage, convert once to a "
                                               ".entity brain, then chat with planet buddies or run swarm votes — "
                                               "all on CPU unless you change it later in AI Models."),
                                AppFonts::kRegular14, white(0.82), 1.45));
    column->addSpacing(16);

    auto* payload = new OnboardingPanel(AppColors::withAlpha(AppColors::kCyanAccent, 0.08),
                                        AppColors::withAlpha(AppColors::kCyanAccent, 0.25), 12);
    // Rich text because renderSetup fills it through withLineHeight. The other changing labels
    // stay plain text, so that a file name or model reply containing markup is shown literally.
    m_payload = label(QString(), AppFonts::kDemiBold12, white(0.90), Qt::RichText);
    m_payload->setObjectName("payload");
    payload->column()->addWidget(m_payload);
    column->addWidget(payload);

    m_cacheLabel = label(QString(), AppFonts::kRegular11, white(0.45));
    m_cacheLabel->setObjectName("hfCache");
    m_cacheRow = spacedAbove(10, m_cacheLabel);
    column->addWidget(m_cacheRow);

    auto* statusBox = new OnboardingPanel(AppColors::withAlpha(AppColors::kBlack, 0.22), white(0.12), 12);
    m_statusLabel = label(QString(), AppFonts::kRegular12, white(0.70));
    m_statusLabel->setObjectName("statusLabel");
    statusBox->column()->addWidget(m_statusLabel);
    column->addWidget(spacedAbove(12, statusBox));

    auto* progress = new QWidget;
    auto* progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(0);
    m_progressBar = new SetupProgressBar(AppColors::withAlpha(AppColors::kCyanAccent, 1.0), white(0.10));
    m_progressBar->setObjectName("progressBar");
    progressColumn->addWidget(m_progressBar);
    m_fileLabel = label(QString(), AppFonts::kRegular11, white(0.72));
    m_fileLabel->setObjectName("fileProgress");
    // A row within the progress row: it can disappear alone while no file name is known, and it
    // goes with the bar when the outer row is hidden.
    m_fileRow = spacedAbove(8, m_fileLabel);
    progressColumn->addWidget(m_fileRow);
    m_progressRow = spacedAbove(10, progress);
    column->addWidget(m_progressRow);

    auto* smokeBox = new OnboardingPanel(AppColors::withAlpha(AppColors::kBlack, 0.22),
                                         AppColors::withAlpha(AppColors::kCyanAccent, 0.22), 12);
    smokeBox->column()->addWidget(label(QStringLiteral("Smoke test output"), AppFonts::kRegular12,
                                        AppColors::withAlpha(AppColors::kCyanAccent, 1)));
    smokeBox->column()->addSpacing(8);
    m_smokeOutput = label(QString(), AppFonts::kRegular12, white(0.88));
    m_smokeOutput->setObjectName("smokeOutput");
    m_smokeOutput->setTextInteractionFlags(Qt::TextSelectableByMouse);
    smokeBox->column()->addWidget(m_smokeOutput);
    m_smokeRow = spacedAbove(16, smokeBox);
    column->addWidget(m_smokeRow);

    column->addSpacing(kBodyEndGap);
    return m_setupBody;
}

QWidget* LiteBrainOnboardingScreen::setupBar() {
    auto* bar = new BottomBar(this);
    bar->setObjectName("setupBar");
    // The first two buttons get their captions from renderSetup, since these depend on the state.
    m_downloadButton = button(QString(), "filled", "downloadButton");
    m_smokeButton = button(QString(), "outlined", "smokeTestButton");
    m_recheckButton = button(QStringLiteral("Re-check install"), "text", "recheckButton");
    m_doneButton = button(QStringLiteral("Done"), "tonal", "doneButton");
    m_doneButton->setMinimumHeight(kDoneMinHeight);
    const AppColorScheme& scheme = AppTheme::scheme();
    // The single arg call fills the five colours; the two that follow take the lowest markers
    // left, %6 with 24 and %7 with 48. A radius of half the minimum height makes the ends round.
    m_doneButton->setStyleSheet(
        QString("QPushButton { color: %1; background: %2; border: none; border-radius: %6px; padding: 0px 28px;"
                " min-height: %7px; }"
                "QPushButton:hover { background: %3; }"
                "QPushButton:disabled { color: %4; background: %5; }")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kCyanAccent, 1.0)),
                 AppColors::css(AppColors::withAlpha(AppColors::kCyanAccent, 0.14)),
                 AppColors::css(AppColors::withAlpha(AppColors::kCyanAccent, 0.22)),
                 AppColors::css(AppColors::withAlpha(scheme.onSurface.rgb(), 0.38)),
                 AppColors::css(AppColors::withAlpha(scheme.onSurface.rgb(), 0.12)))
            .arg(kDoneMinHeight / 2)
            .arg(kDoneMinHeight));
    for (QPushButton* b : {m_downloadButton, m_smokeButton, m_recheckButton, m_doneButton}) {
        // Gives the button to the bar, so that its geometry counts from the bar's corner and it is
        // shown and hidden with the bar.
        b->setParent(bar);
    }
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { m_controller->downloadAndConvert(); });
    connect(m_smokeButton, &QPushButton::clicked, this, [this] { m_controller->smokeTest(); });
    connect(m_recheckButton, &QPushButton::clicked, this, [this] { m_controller->refreshInstallState(); });
    // Done does not ask for a ready model; the only thing that holds it back is the busy state,
    // through renderSetup.
    connect(m_doneButton, &QPushButton::clicked, this, [this] { closeRoute(this); });
    return bar;
}

void LiteBrainOnboardingScreen::render() {
    // Runs on every change signal and sets everything from the current state, so calling it again
    // without a change does no harm.
    const bool setup = m_controller->flowStep() != 0;
    m_disclaimerBody->setVisible(!setup);
    m_disclaimerBar->setVisible(!setup);
    m_setupBody->setVisible(setup);
    m_setupBar->setVisible(setup);
    // Each step opens at its top, however far the one before was scrolled.
    if (m_shownSetup != setup) {
        // Remembering the step keeps the scroll position during a step: progress updates also come
        // through here and must not throw the reader back to the top.
        m_shownSetup = setup;
        m_scroll->verticalScrollBar()->setValue(0);
    }
    if (setup) {
        renderSetup();
    }
    // Comes last because new captions change the buttons' size hints, and a new step brings a bar
    // of another height.
    placeContent();
}

void LiteBrainOnboardingScreen::renderSetup() {
    const LiteBrainSetupController& c = *m_controller;
    const KessalJson& entry = c.catalogEntry();

    // Only the file count comes from the catalog, with 6 when the entry has none; the size is
    // fixed text.
    m_payload->setText(withLineHeight(
        QString("Approximate payload ~269 MB (%1 HF files). Use unmetered Wi‑Fi when "
                "possible.")
            .arg(json_member::int64At(entry, "required_file_count", json_member::IntRule::Truncate).value_or(6)),
        AppFonts::kDemiBold12.pixelSize, 1.4));
    const qint64 hfBytes = json_member::int64At(entry, "hf_bytes", json_member::IntRule::Truncate).value_or(0);
    // Both conditions matter: without a byte count the label would read "0 B", so its row stays
    // hidden.
    m_cacheRow->setVisible(c.downloaded() && hfBytes > 0);
    m_cacheLabel->setText("HF cache: " + LiteBrainSetupController::formatBytes(hfBytes) + " on disk");

    m_statusLabel->setText(c.checking() ? QStringLiteral("Checking…") : c.status());
    // The style sheet is set only when readiness flips, which spares Qt restyling the label on
    // each update. m_statusStyledReady stands for the colour the label has now; setupBody creates
    // it in the not-ready colour, white(0.70), so the two places must agree.
    if (m_statusStyledReady != c.ready()) {
        m_statusStyledReady = c.ready();
        const QColor color = c.ready() ? AppColors::withAlpha(AppColors::kLightGreenAccent, 1.0) : white(0.70);
        m_statusLabel->setStyleSheet(QString("color: %1; background: transparent;").arg(AppColors::css(color)));
    }

    m_progressRow->setVisible(c.busy());
    // A progress of 0 is passed on as no fraction at all, not as a fraction of zero.
    m_progressBar->setFraction(c.progress() > 0.0 ? std::optional<double>(c.progress()) : std::nullopt);
    const KessalJson& task = c.lastTask();
    const std::string fileName = json_member::stringAt(task, "file_name").value_or(std::string());
    m_fileRow->setVisible(c.busy() && !fileName.empty());
    // The task's own progress is preferred, and the controller's value stands in when the task has
    // none. The number is a fraction: 0.456 is shown as "46%".
    const double shown = json_member::doubleAt(task, "progress").value_or(c.progress());
    m_fileLabel->setText(QString::fromStdString(fileName) + " · " + QString::number(shown * 100.0, 'f', 0) + "%");

    m_smokeRow->setVisible(c.smokeOutput().has_value());
    m_smokeOutput->setText(c.smokeOutput().value_or(QString()));

    // Busy is tested first, so a repeated download of a ready model also reads "Working…".
    m_downloadButton->setText(c.busy()    ? QStringLiteral("Working…")
                              : c.ready() ? QStringLiteral("Re-download / convert")
                                          : QStringLiteral("Download Lite Brain"));
    m_downloadButton->setEnabled(!c.busy() && !c.checking());
    m_smokeButton->setText(c.testing() ? QStringLiteral("Testing…") : QStringLiteral("Smoke test"));
    // The smoke test needs a ready model with neither a test nor a setup under way, whereas
    // re-checking below is held back only by a check already running.
    m_smokeButton->setEnabled(!c.testing() && c.ready() && !c.busy());
    m_recheckButton->setEnabled(!c.checking());
    m_doneButton->setEnabled(!c.busy());
}

void LiteBrainOnboardingScreen::paintEvent(QPaintEvent*) {
    // The viewport and the body are transparent and the bars translucent, so this colour is seen
    // behind all of them.
    QPainter(this).fillRect(rect(), QColor::fromRgb(AppColors::kSetupPage));
}

void LiteBrainOnboardingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout holds the scroll area and the bars, so each new size has to be passed on by hand.
    placeContent();
}

bool LiteBrainOnboardingScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_scroll->widget()) {
        // The body's column is centred and at most kMaxBodyWidth wide.
        const int side = std::max(kBodyInsetSide, (m_scroll->widget()->width() - kMaxBodyWidth) / 2);
        // A content width of 1000 gives sides of 120 and a column of 760. At 800 the half
        // difference is only 20, so the inset of 24 applies and the column is 752 wide.
        m_bodyColumn->setContentsMargins(side, kBodyInsetTop, side, kBodyInsetBottom);
    }
    // The event is only observed here and still reaches the content widget.
    return QWidget::eventFilter(watched, event);
}

void LiteBrainOnboardingScreen::placeContent() {
    const int w = width();
    const bool setup = m_controller->flowStep() != 0;
    // The bar's height has to be known first, as the scroll area gets what remains. Only the
    // current step's bar is placed; the hidden one is laid out when render switches to it.
    const int barHeight = setup ? placeSetupBar(w) : placeDisclaimerBar(w);
    QWidget* bar = setup ? m_setupBar : m_disclaimerBar;
    bar->setGeometry(0, height() - barHeight, w, barHeight);
    bar->raise();
    // With a height of 700 and a bar of 124 the body gets 576. A window lower than its bar leaves
    // it 0.
    m_scroll->setGeometry(0, 0, w, std::max(0, height() - barHeight));
}

int LiteBrainOnboardingScreen::placeDisclaimerBar(int width) {
    const auto [left, contentWidth] = barContent(width, 14, 14);
    const int h = buttonHeight(m_acceptButton);
    m_acceptButton->setGeometry(left, 10, contentWidth, h);
    // Returns the bar's full height with the margins above and below: a button of 40 makes 62.
    return 10 + h + 12;
}

int LiteBrainOnboardingScreen::placeSetupBar(int width) {
    const auto [left, contentWidth] = barContent(width, 16, 16);
    int y = 12;
    // The test uses the full width of the bar, not the capped content width.
    if (width >= kWideBarMinWidth) {
        // Three fifths of the width without the gap go to the download button: 760 gives 450 and
        // leaves 300 for the smoke test. The second width is found by subtraction, so what integer
        // division drops is not lost and the row ends flush.
        const int downloadWidth = (contentWidth - 10) * 3 / 5;
        const int row1 = std::max(buttonHeight(m_downloadButton), buttonHeight(m_smokeButton));
        m_downloadButton->setGeometry(left, y, downloadWidth, row1);
        m_smokeButton->setGeometry(left + downloadWidth + 10, y, contentWidth - downloadWidth - 10, row1);
        y += row1 + 10;
        // These two keep their own sizes, one at each end, and are centred on the taller one:
        // beside a height of 48, a button of 32 moves down by 8.
        const int row2 = std::max(buttonHeight(m_recheckButton), buttonHeight(m_doneButton));
        const QSize recheck(m_recheckButton->sizeHint().width(), buttonHeight(m_recheckButton));
        const QSize done(m_doneButton->sizeHint().width(), buttonHeight(m_doneButton));
        m_recheckButton->setGeometry(QRect(QPoint(left, y + (row2 - recheck.height()) / 2), recheck));
        m_doneButton->setGeometry(
            QRect(QPoint(left + contentWidth - done.width(), y + (row2 - done.height()) / 2), done));
        y += row2;
    } else {
        // The number is the gap below each button. Heights of 40, 40, 32 and 48 put the tops at
        // 12, 62, 112 and 150; the stack ends at 198 and the bar is 212 high.
        const std::pair<QPushButton*, int> stack[] = {
            {m_downloadButton, 10}, {m_smokeButton, 10}, {m_recheckButton, 6}, {m_doneButton, 0}};
        for (const auto& [b, gap] : stack) {
            const int h = buttonHeight(b);
            b->setGeometry(left, y, contentWidth, h);
            y += h + gap;
        }
    }
    return y + 14;
}

#include "moc_lite_brain_onboarding_screen.cpp"
