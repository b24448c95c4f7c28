/*
 * Puts the models page together and keeps its widgets in step with an AIModelsPageState, which
 * holds the phase, the catalog, the task and the error. Control runs in a circle: a click calls
 * the state or opens a page, the state emits changed, and refresh() reads the state again and
 * rewrites the widgets. The page keeps no copy of the data, only pointers to the widgets that
 * refresh() writes to. Those pointers are set by the build methods, so all three bodies must exist
 * before the first refresh().
 */
#include "models/ui/ai_models_page.h"

#include <utility>
#include <vector>

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "models/ai_models_page_state.h"
#include "models/models_page_rules.h"
#include "models/ui/model_list_view.h"
#include "models/ui/model_pipeline_sheet.h"
#include "models/ui/models_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_navigator.h"
#include "widgets/app_spinner.h"
#include "widgets/glyph_icon.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"
#include "widgets/two_line_text.h"
#include "widgets/widget_mounted.h"

namespace {

constexpr int kMargin = 16;

}  // namespace

AIModelsPage::AIModelsPage(AIModelsPageRoutes routes, QWidget* parent)
    : AIModelsPage(std::move(routes), showModelPipelineSheet, parent) {}

AIModelsPage::AIModelsPage(AIModelsPageRoutes routes, ModelPipelineSheetOpener openSheet, QWidget* parent)
    : AIModelsPage(KessalEngine::instance(), std::move(routes), std::move(openSheet), parent) {}

// The other two constructors end here. The order matters: the state exists before refresh() reads
// it, the widgets exist before refresh() writes to them, and the state starts last.
AIModelsPage::AIModelsPage(KessalEngine& engine, AIModelsPageRoutes routes, ModelPipelineSheetOpener openSheet,
                           QWidget* parent)
    : QWidget(parent), m_routes(std::move(routes)) {
    AIModelsPageServices services;
    // A QPointer turns null when the page is destroyed, so a copy of the mounted callback that
    // outlives the page can still be called.
    const QPointer<QWidget> guard(this);
    // An empty opener leaves the service unset, rather than wrapping a call that would throw
    // std::bad_function_call.
    if (openSheet) {
        // The captured shared pointer keeps the engine alive as long as this callback exists.
        // shared_from_this() needs an engine that a shared_ptr already owns; otherwise it throws.
        services.openPipelineSheet = [this, openSheet = std::move(openSheet), shared = engine.shared_from_this()](
                                         const KessalJson& entry, std::function<void()> onChanged,
                                         const KessalJson& task) {
            return openSheet(this, shared, entry, std::move(onChanged), task);
        };
    }
    services.mounted = [guard] { return widgetMounted(guard); };
    m_state = std::make_unique<AIModelsPageState>(engine, std::move(services));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    m_body = new QStackedWidget(this);
    m_booting = new QWidget(m_body);
    auto* bootingLayout = new QVBoxLayout(m_booting);
    bootingLayout->addWidget(new AppSpinner(QColor::fromRgba(AppColors::kChatAmber), 32, m_booting), 0,
                             Qt::AlignCenter);
    m_body->addWidget(m_booting);
    m_failed = buildFailedBody();
    m_body->addWidget(m_failed);
    m_ready = buildReadyBody();
    m_body->addWidget(m_ready);
    column->addWidget(m_body, 1);

    // Connected before start(), so that a change reported during the start already reaches the
    // page. The direct refresh() shows the phase the state has before that.
    connect(m_state.get(), &AIModelsPageState::changed, this, &AIModelsPage::refresh);
    refresh();
    m_state->start();
}

// Closes the state while the whole page still exists. m_state is destroyed next, and the child
// widgets only after it, in the QWidget destructor, so nothing they do there may use the state.
AIModelsPage::~AIModelsPage() {
    m_state->close();
}

// Whether the two buttons can be clicked is left to refresh(), which enables them in the ready
// phase alone.
QWidget* AIModelsPage::buildAppBar() {
    m_chatButton = pageBarButton(app_glyphs::chatBubble(), QStringLiteral("Open chat"), this);
    connect(m_chatButton, &QToolButton::clicked, this, &AIModelsPage::openChat);
    m_refreshButton = pageBarButton(app_glyphs::refresh(), QStringLiteral("Refresh"), this);
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { m_state->refreshCatalog(); });
    return pageAppBar(this, QStringLiteral("AI Models"), AppFonts::kBold18, {m_chatButton, m_refreshButton});
}

QWidget* AIModelsPage::buildFailedBody() {
    auto* body = new QWidget(m_body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch(1);
    // Empty for now: refresh() fills in the state's error each time it shows this body.
    m_failedText = plainLabel({}, AppFonts::kRegular12, QColor::fromRgba(AppColors::kChatRed), body);
    m_failedText->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_failedText);
    auto* retry = new QPushButton(QStringLiteral("Retry"), body);
    retry->setProperty("buttonRole", "tonal");
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, [this] { m_state->retry(); });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return body;
}

QWidget* AIModelsPage::buildReadyBody() {
    auto* body = new QWidget(m_body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    auto* intro = new QVBoxLayout;
    intro->setContentsMargins(kMargin, 0, kMargin, 8);
    intro->setSpacing(6);
    intro->addWidget(plainLabel(QStringLiteral("ENTITY pipeline"), AppFonts::kModelsCaption,
                                QColor::fromRgba(AppColors::kChatAmber), body));
    intro->addWidget(plainLabel(QString::fromUtf8(models_page::kIntro), AppFonts::kRegular13,
                                AppColors::withAlpha(AppColors::kWhite, 0.72), body));
    auto* sync = new QPushButton(glyphIcon(app_glyphs::hub()), QStringLiteral("Model sync (LAN)"), body);
    sync->setProperty("buttonRole", "outlined");
    sync->setCursor(Qt::PointingHandCursor);
    connect(sync, &QPushButton::clicked, this, &AIModelsPage::openModelSync);
    intro->addWidget(sync, 0, Qt::AlignLeft);
    // The folder line and the error line below start without text; refresh() hides each one while
    // the state has no value for it, so neither leaves an empty line in the intro.
    m_folder = new TwoLineText(AppFonts::kRegular10, AppColors::withAlpha(AppColors::kWhite, 0.38), body);
    intro->addWidget(m_folder);
    m_error = plainLabel({}, AppFonts::kRegular12, QColor::fromRgba(AppColors::kChatRed), body);
    intro->addWidget(m_error);
    layout->addLayout(intro);

    // A second stack inside the ready body, so that an empty catalog replaces the list alone and
    // the intro, the folder and the error stay in view.
    m_listArea = new QStackedWidget(body);
    m_empty = plainLabel(QString::fromUtf8(models_page::kEmptyCatalog), AppFonts::kRegular14,
                         AppColors::withAlpha(AppColors::kWhite, 0.6), m_listArea);
    m_empty->setAlignment(Qt::AlignCenter);
    m_listArea->addWidget(m_empty);
    m_list = new ModelListView(m_listArea);
    // The row number is also the entry's place in the catalog, because refresh() makes one row per
    // entry in catalog order. Sorting or filtering the rows there would open the wrong model here.
    connect(m_list, &ModelListView::tapped, this, [this](int row) { m_state->openModel(row); });
    m_listArea->addWidget(m_list);
    layout->addWidget(m_listArea, 1);
    return body;
}

// Does nothing without a navigator, without a chat route or while the state is loading. The route
// is called after these checks, so no chat page is created that nobody would own. The loading
// check is separate from the button, which goes by the phase alone.
void AIModelsPage::openChat() {
    AppNavigator* navigator = AppNavigator::of(this);
    if (navigator != nullptr && m_routes.chat && !m_state->loading()) {
        navigator->push(RouteKind::Page, m_routes.chat(), AppNavigator::Transition::Default, "chat");
    }
}

// Unlike openChat(), this does not wait for loading to end.
void AIModelsPage::openModelSync() {
    AppNavigator* navigator = AppNavigator::of(this);
    if (navigator == nullptr || !m_routes.modelSync) {
        return;
    }
    // The page may serve or copy models; the list is read again when it is left.
    whenFinished(navigator->push(RouteKind::Page, m_routes.modelSync(), AppNavigator::Transition::Default, "modelSync"),
                 this, [this](const auto&) { m_state->refreshCatalog(); });
}

// Brings every widget in line with the state. The booting and failed phases return early and leave
// the ready body's widgets as they were; that body is shown again only after they have been
// rewritten.
void AIModelsPage::refresh() {
    const AIModelsPageState& state = *m_state;
    const bool ready = state.phase() == AIModelsPageState::Phase::ready;
    m_chatButton->setEnabled(ready);
    m_refreshButton->setEnabled(ready);
    switch (state.phase()) {
        case AIModelsPageState::Phase::booting:
            m_body->setCurrentWidget(m_booting);
            return;
        case AIModelsPageState::Phase::bootFailed:
            m_failedText->setText(state.error().value_or(QString()));
            m_body->setCurrentWidget(m_failed);
            return;
        case AIModelsPageState::Phase::ready:
            break;
    }
    m_folder->setText(state.modelsDir().value_or(QString()));
    m_folder->setVisible(state.modelsDir().has_value());
    // The same error() serves two places: the failed body when the boot failed, and this line
    // above the list once the page is ready.
    m_error->setText(state.error().value_or(QString()));
    m_error->setVisible(state.error().has_value());
    // All rows are made anew on each change. Every entry gets the same task, and the row rules
    // decide which entry it belongs to.
    std::vector<models_page::ModelRow> rows;
    for (const KessalJson& entry : state.catalog()) {
        rows.push_back(models_page::row(entry, state.task()));
    }
    // Must come before the move below, after which rows can no longer be asked whether it is
    // empty. The casts give both branches one type, as QLabel and ModelListView pointers do not
    // convert to each other.
    m_listArea->setCurrentWidget(rows.empty() ? static_cast<QWidget*>(m_empty) : static_cast<QWidget*>(m_list));
    m_list->setRows(std::move(rows));
    m_body->setCurrentWidget(m_ready);
}

// Qt paints a parent before its children, so this fill lies under everything else on the page.
void AIModelsPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppColors::kChatPage));
}

#include "moc_ai_models_page.cpp"
