/*
 * Builds the page and fills it from one EntitySharePageState, which the page owns and both tabs
 * use by reference. The constructor creates that state first, then the widgets, and calls
 * startShowing() last with refresh() as the callback. refresh() copies the state into the page's
 * own widgets and then refreshes the tabs, so they all show the same state. User actions go the
 * other way, from the tabs straight into the state.
 */
#include "lan/ui/entity_share_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "engine/kessal_engine.h"
#include "lan/entity_share_state.h"
#include "lan/ui/entity_share_download_panel.h"
#include "lan/ui/entity_share_glyphs.h"
#include "lan/ui/entity_share_receive_tab.h"
#include "lan/ui/entity_share_serve_tab.h"
#include "lan/ui/lan_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_spinner.h"
#include "widgets/booting_page_frame.h"
#include "widgets/glyph_icon.h"
#include "widgets/icon_tab_bar.h"
#include "widgets/scroll_area.h"
#include "widgets/shared_look.h"
#include "widgets/widget_mounted.h"

namespace {

constexpr int kPollIntervalMs = 500;

EntityShareServices screenServices(QWidget* page, int pollIntervalMs) {
    // The guard turns null when the page is destroyed, so mounted() can still be called after that
    // without touching a dead widget.
    const QPointer<QWidget> guard(page);
    EntityShareServices services;
    services.notice = noticesAbove(page);
    services.copyToClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    services.mounted = [guard] { return widgetMounted(guard); };
    services.pollIntervalMs = pollIntervalMs;
    return services;
}

QProgressBar* thinBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // An empty range gives a running bar with no value to keep up to date; callers just show and
    // hide it.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    return bar;
}

}  // namespace

EntitySharePage::EntitySharePage(QWidget* parent)
    : EntitySharePage(KessalEngine::instance(), kPollIntervalMs, parent) {}

EntitySharePage::EntitySharePage(KessalEngine& engine, int pollIntervalMs, QWidget* parent) : QWidget(parent) {
    // Must exist before the tabs, whose constructors take *m_state and already read it.
    m_state = std::make_unique<EntitySharePageState>(engine, screenServices(this, pollIntervalMs));
    const auto [faces, live, column] = bootingPageFrame(
        this, new AppSpinner(QColor::fromRgba(AppColors::kChatCyan), 32), QStringLiteral("Model sync (LAN)"));
    m_root = faces;
    m_tabs = new IconTabBar(live);
    m_tabs->addTab(glyphIcon(app_glyphs::upload()), QStringLiteral("Share out"));
    m_tabs->addTab(glyphIcon(entity_share_glyphs::download()), QStringLiteral("Download"));
    column->addWidget(m_tabs);

    auto* bands = new QVBoxLayout;
    bands->setContentsMargins(20, 8, 20, 0);
    bands->setSpacing(8);
    m_error = new QLabel(live);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px 12px; %3")
                               .arg(AppColors::css(AppColors::withAlpha(AppColors::kChatRed, 0.14)),
                                    AppColors::css(QColor::fromRgba(AppColors::kChatRed)), AppFonts::kRegular12.css()));
    bands->addWidget(m_error);
    m_localBar = thinBar(live);
    bands->addWidget(m_localBar);
    m_download = new EntityShareDownloadPanel(live);
    bands->addWidget(m_download);
    m_connectBox = new QWidget(live);
    auto* connectColumn = new QVBoxLayout(m_connectBox);
    connectColumn->setContentsMargins(0, 0, 0, 0);
    connectColumn->setSpacing(6);
    connectColumn->addWidget(thinBar(m_connectBox));
    m_connectText = new QLabel(m_connectBox);
    m_connectText->setTextFormat(Qt::PlainText);
    m_connectText->setStyleSheet(
        AppFonts::kRegular12.css() +
        QStringLiteral(" color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatMuted))));
    connectColumn->addWidget(m_connectText);
    bands->addWidget(m_connectBox);
    column->addLayout(bands);

    m_views = new QStackedWidget(live);
    m_serve = new EntityShareServeTab(*m_state);
    m_receive = new EntityShareReceiveTab(*m_state);
    // The views go in the same order as the tabs above, since the tab index is used directly as
    // the stack index: 0 is "Share out" and 1 is "Download". A new tab needs its view at the same
    // position.
    m_views->addWidget(scrollArea(m_serve, m_views, {.seeThrough = true}));
    m_views->addWidget(scrollArea(m_receive, m_views, {.seeThrough = true}));
    column->addWidget(m_views, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_views, &QStackedWidget::setCurrentIndex);

    // Comes last because refresh() uses the widgets created above without checking them for null.
    m_state->startShowing(this, [this] { refresh(); });
}

EntitySharePage::~EntitySharePage() {
    // Closes the state while the widgets still exist. The members go next and the child widgets
    // after them, in the QWidget destructor, so the tabs outlive the state they refer to and must
    // not use it in their own destructors.
    m_state->close();
}

QString EntitySharePage::errorText() const {
    // isVisible() is also false while the page itself is not shown, so the answer is empty then
    // even if an error is set.
    return m_error->isVisible() ? m_error->text() : QString();
}

void EntitySharePage::refresh() {
    const EntitySharePageState& state = *m_state;
    // Face 0 is the spinner and face 1 the live content.
    m_root->setCurrentIndex(state.booting() ? 0 : 1);
    // The widgets behind the spinner keep their old contents until the first refresh after
    // booting.
    if (state.booting()) {
        return;
    }
    m_error->setVisible(state.error().has_value());
    m_error->setText(state.error().value_or(QString()));
    m_localBar->setVisible(state.status().localLoading);
    m_download->setVisible(state.downloading());
    // The panel is fed only during a download; hidden, it keeps the last task's texts.
    if (state.downloading()) {
        m_download->setTask(state.task());
    }
    m_connectBox->setVisible(state.fetching());
    m_connectText->setText(entity_share::connectingText(state.task()));
    m_serve->refresh();
    m_receive->refresh();
}

void EntitySharePage::paintEvent(QPaintEvent*) {
    // The page paints its own ground, which shows through the scroll areas made with seeThrough.
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppColors::kChatPage));
}

#include "moc_entity_share_page.cpp"
