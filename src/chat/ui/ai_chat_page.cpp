/*
 * Lays out the chat hub as an app bar over a side panel and a main stack, and keeps them in step
 * with the controller's state. Clicks call the controller, the navigation or the housekeeping
 * object; the controller's changed signal runs refresh(), which reads the state again and picks
 * the views to show. The layout also depends on the width, so a resize runs the same refresh.
 * Folder views and the conversation view are made when first needed and then kept, while the home
 * views exist from construction on. The constructor therefore builds the widgets first, then
 * refreshes, and starts the controller last.
 */
#include "chat/ui/ai_chat_page.h"

#include <QClipboard>
#include <QFuture>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "base/json_member.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_housekeeping.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_chat_state.h"
#include "chat/chat_page_rules.h"
#include "chat/chat_turn.h"
#include "chat/conversation_rules.h"
#include "chat/retrieval_rules.h"
#include "chat/ui/chat_chrome.h"
#include "chat/ui/chat_folder_view.h"
#include "chat/ui/chat_home_view.h"
#include "chat/ui/chat_screen_services.h"
#include "chat/ui/conversation_list.h"
#include "chat/ui/conversation_view.h"
#include "chat/ui/embedder_banner.h"
#include "chat/ui/library_chunks_sheet.h"
#include "chat/ui/new_chat_sheet.h"
#include "chat/ui/rag_chunks_sheet.h"
#include "engine/kessal_engine.h"
#include "lan/plex_host_state.h"
#include "widgets/app_glyphs.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/shared_look.h"

namespace {

// Makes a flat icon button for the app bar. The button has no text, so the tooltip is also its
// accessible name; without it a screen reader would have nothing to read out.
QToolButton* barButton(const QIcon& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The app bar's icon of an action; its tooltip names it.
QPainterPath actionGlyph(chat_page::AppBarAction action) {
    switch (action) {
        case chat_page::AppBarAction::inferenceSettings:
            return app_glyphs::tune();
        case chat_page::AppBarAction::exportAllChats:
        case chat_page::AppBarAction::exportChat:
            return app_glyphs::share();
        case chat_page::AppBarAction::plexLink:
            return app_glyphs::tree();
        case chat_page::AppBarAction::zarnikLink:
            return app_glyphs::hub();
        case chat_page::AppBarAction::trash:
            return app_glyphs::trash();
        case chat_page::AppBarAction::refresh:
            return app_glyphs::refresh();
    }
    // Reached only by a value outside the cases above. Leaving out a default lets the compiler
    // warn when a new action has no glyph.
    return {};
}

}  // namespace

// Uses the engine from KessalEngine::instance(); the whole setup is in the other constructor.
AIChatPage::AIChatPage(QWidget* parent) : AIChatPage(KessalEngine::instance(), parent) {}

// Builds the page in an order that its parts depend on: the services before the controller that
// takes them, the controller before the objects that work on it, and the host state before the
// home views that share it. The engine comes by reference and is not owned here.
AIChatPage::AIChatPage(KessalEngine& engine, QWidget* parent) : QWidget(parent) {
    // The conversation view is made when a chat first shows, so this callback has to cope with
    // there being none yet.
    AIChatServices services = chatScreenServices(this, [this] {
        if (m_conversation != nullptr) {
            m_conversation->list()->followEnd();
        }
    });
    // Has to be set before the services are moved into the controller below. The threadModel case
    // leaves the switch and shares the final return, which gives the lambda a result on every
    // path.
    services.newChatSheet = [this](NewChatSheetKind kind, const KessalJson& models, AIInferenceBackend backend) {
        switch (kind) {
            case NewChatSheetKind::libraryChat:
                return showNewChatSheet(this, models, backend);
            case NewChatSheetKind::zarnikThread:
                return showNewZarnikThreadSheet(this, models, backend);
            case NewChatSheetKind::threadModel:
                break;
        }
        return showThreadModelSheet(this, models, backend);
    };
    // Navigation and housekeeping both get this controller by reference. They are declared after
    // m_chat in the class, so they are destroyed before it; keep that order when adding members.
    m_chat = std::make_unique<AIChatController>(engine, std::move(services));
    m_navigation = std::make_unique<AIChatNavigation>(*m_chat);
    m_housekeeping = std::make_unique<AIChatHousekeeping>(*m_chat);
    // makeHomeView() dereferences this pointer, so it has to be set before the first home view is
    // made. Both home views share the one object.
    m_plexHost = new PlexHostState(engine, AIInferenceBackend::gpu, PlexHostState::kPollIntervalMs, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Also sets m_title and m_actions, which refreshAppBar() uses without a null check.
    column->addWidget(buildAppBar());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_navPanel = new QWidget(this);
    m_navPanel->setFixedWidth(chat_page::kNavPanelWidth);
    m_navPanel->setObjectName("chatNavPanel");
    // The selector by object name keeps the background and border on the panel itself. A rule
    // without a selector would reach the child widgets too.
    m_navPanel->setStyleSheet(QStringLiteral("#chatNavPanel { background: %1; border-right: 1px solid %2; }")
                                  .arg(AppColors::css(QColor::fromRgba(AppColors::kChatSheet)),
                                       AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.08))));
    auto* navLayout = new QVBoxLayout(m_navPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    m_navStack = new QStackedWidget(m_navPanel);
    m_sideHome = makeHomeView();
    // Each home view gets a banner of its own because a widget can have only one parent. refresh()
    // sets the download state on both.
    m_sideBanner = new EmbedderBanner([this] { m_housekeeping->downloadEmbedder(); }, false);
    m_sideHome->setEmbedderBanner(m_sideBanner);
    m_navStack->addWidget(m_sideHome);
    navLayout->addWidget(m_navStack);
    row->addWidget(m_navPanel);

    m_main = new QStackedWidget(this);
    m_spinner = new QLabel(QStringLiteral("Loading…"), m_main);
    m_spinner->setAlignment(Qt::AlignCenter);
    m_pickHint = new QLabel(m_main);
    m_pickHint->setAlignment(Qt::AlignCenter);
    m_pickHint->setWordWrap(true);
    m_pickHint->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5))));
    m_mainHome = makeHomeView();
    m_mainBanner = new EmbedderBanner([this] { m_housekeeping->downloadEmbedder(); }, false);
    m_mainHome->setEmbedderBanner(m_mainBanner);
    // The casts give the list one element type, which a braced list in a range loop needs. These
    // three pages are in the stack from the start; the folder view and the conversation add
    // themselves later.
    for (QWidget* area :
         {static_cast<QWidget*>(m_spinner), static_cast<QWidget*>(m_pickHint), static_cast<QWidget*>(m_mainHome)}) {
        m_main->addWidget(area);
    }
    // The stretch gives the main area all the width that the fixed panel leaves, or the whole row
    // while the panel is hidden.
    row->addWidget(m_main, 1);
    column->addLayout(row, 1);

    // Connected before start(), so a change signalled during the start already reaches the page.
    // The direct refresh() shows the initial state without waiting for a signal.
    connect(m_chat.get(), &AIChatController::changed, this, &AIChatPage::refresh);
    refresh();
    m_chat->start();
}

AIChatPage::~AIChatPage() {
    // This body runs before the members are destroyed and before QWidget deletes the child views,
    // so the controller closes while the page is still whole.
    m_chat->close();
}

// Builds the fixed part of the bar: the back button and the title. The actions layout stays empty
// here; refreshAppBar() fills it according to the state.
QWidget* AIChatPage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    QToolButton* back = barButton(glyphIcon(menu_icons::backArrow()), QStringLiteral("Back"), bar);
    connect(back, &QToolButton::clicked, this, [this] { m_navigation->handleBack(); });
    layout->addWidget(back);
    m_title = new ElidedLabel(bar);
    // Plain text keeps a title that contains markup from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(AppFonts::kBold18.css());
    // The title takes the spare width but can shrink to 40 pixels, so a long name gives way to the
    // action buttons.
    m_title->setMinimumWidth(40);
    layout->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    layout->addLayout(m_actions);
    return bar;
}

// Makes one home view and wires its signals; it is called once for the side panel and once for the
// main area, so both behave alike. Opening and creating go to the navigation, deleting goes to the
// housekeeping.
ChatHomeView* AIChatPage::makeHomeView() {
    auto* home = new ChatHomeView(*m_plexHost);
    connect(home, &ChatHomeView::newThreadRequested, this, [this] { m_navigation->startNewZarnikThread(); });
    connect(home, &ChatHomeView::threadOpened, this, [this](const AIZarnikThreadSummary& thread) {
        QFuture<void> opened = m_navigation->openZarnikThread(thread);
        if (!thread.hasRepoId) {
            // Nothing shows for a thread without a model; say why where either layout sees it.
            opened.then(this, [this, id = thread.id] {
                // The state is read again once opening has finished, because the user may have
                // moved to another thread or the thread may have a model by now. The id is
                // captured by copy since the signal's argument is only a reference.
                const AIChatState& state = m_chat->state();
                if (state.threadId() == id && !state.repoId()) {
                    m_chat->snack(chat_page::threadWithoutModel(), std::chrono::seconds(6), true);
                }
            });
        }
    });
    connect(home, &ChatHomeView::threadDeleteRequested, this,
            [this](const QString& id) { m_housekeeping->deleteZarnikThread(id); });
    connect(home, &ChatHomeView::newLibraryRequested, this, [this] { m_navigation->createProject(); });
    connect(home, &ChatHomeView::libraryOpened, this, [this](const QString& id) { m_navigation->openFolder(id); });
    connect(home, &ChatHomeView::libraryDeleteRequested, this,
            [this](const QString& id) { m_housekeeping->deleteProject(id); });
    return home;
}

// Returns the one conversation view, making and wiring it on the first call. Later calls only hand
// back the pointer, so the signals are connected once. The view serves every conversation;
// refresh() gives it the current state.
ConversationView* AIChatPage::conversationView() {
    if (m_conversation != nullptr) {
        return m_conversation;
    }
    m_conversation = new ConversationView([this](const QString& text) { return m_chat->submitInput(text); });
    connect(m_conversation, &ConversationView::panelToggleRequested, this,
            [this](int turn) { m_chat->toggleRagPanel(turn); });
    connect(m_conversation, &ConversationView::panelFullViewRequested, this, [this](int turn) {
        const KessalJson& turns = m_chat->state().turns;
        // The index comes from the view, while the turns are read from the state at the time of
        // the click. An index outside the current list is ignored: with 3 turns, 0 to 2 pass.
        if (turn < 0 || turn >= static_cast<int>(turns.size())) {
            return;
        }
        // Held in a local because ragHits() returns a pointer, which is used until the sheet has
        // been opened. A turn without hits gives null and opens nothing.
        const ChatTurn shown = ChatTurn::fromJson(turns[turn]);
        if (const KessalJson* hits = shown.ragHits()) {
            showRagHitsSheet(this, *hits,
                             m_chat->state().inZarnikChat() ? RetrievalLane::thread : RetrievalLane::library,
                             QStringLiteral("Chunks used for this reply"));
        }
    });
    connect(m_conversation, &ConversationView::copyWholeReplyRequested, this, [this](int turn) {
        QGuiApplication::clipboard()->setText(conversation_rules::wholeReply(m_chat->state(), turn));
    });
    // The stack becomes the parent and owner of the view. Adding it does not bring it to the
    // front; refresh() does that after the view has its state.
    m_main->addWidget(m_conversation);
    return m_conversation;
}

ChatFolderView* AIChatPage::folderView(bool sideForm) {
    // A reference to the member pointer, so the assignment below stores the new view in
    // m_sideFolder or m_fullFolder. The same flag picks the stack, which keeps each view in its
    // own layout.
    ChatFolderView*& view = sideForm ? m_sideFolder : m_fullFolder;
    if (view == nullptr) {
        view = makeFolderView(sideForm);
        (sideForm ? m_navStack : m_main)->addWidget(view);
    }
    return view;
}

// Bundles what a folder view can ask for into callbacks, so the view needs to know neither the
// navigation nor the housekeeping. Both forms get the same actions and differ only in the flag.
ChatFolderView* AIChatPage::makeFolderView(bool sideForm) {
    ChatFolderActions actions;
    actions.goHome = [this] { m_navigation->goHome(); };
    actions.newChat = [this] { m_navigation->startNewChatInProject(); };
    actions.addDocuments = [this] { m_housekeeping->pickDocuments(); };
    actions.viewChunks = [this] {
        // The library is looked up at the time of the click, because one folder view serves
        // whichever library is open. A library without a known name gives an empty title.
        const AIChatState& state = m_chat->state();
        showLibraryChunksSheet(this, state.projectId(), m_chat->projectNameFor(state.projectId()).value_or(QString()));
    };
    actions.downloadEmbedder = [this] { m_housekeeping->downloadEmbedder(); };
    actions.deleteLibrary = [this](const QString& id) { m_housekeeping->deleteProject(id); };
    actions.selectChat = [this](const AIProjectChatSummary& chat) { m_navigation->selectChat(chat); };
    actions.ingestDroppedFiles = [this](const QStringList& paths) { m_housekeeping->ingestDroppedFiles(paths); };
    return new ChatFolderView(std::move(actions), sideForm);
}

// Brings every view in line with the state: it decides what shows, builds views that are still
// missing, passes the state on, and only then switches the stacks. It can run at any time after
// the constructor has built the widgets.
void AIChatPage::refresh() {
    const AIChatState& state = m_chat->state();
    const bool wide = chat_page::isWide(width());
    // While the state is loading the panel stays hidden even in a wide window, leaving the main
    // area alone on the page.
    const bool panelShown = wide && !state.loading;
    const bool sideFolder = chat_page::navPanelFor(state) == chat_page::NavPanel::folderView;
    const chat_page::MainArea mainArea = chat_page::mainAreaFor(state, wide);
    m_navPanel->setVisible(panelShown);
    // The folder views and the conversation are built when they first show; once built they follow every change.
    if (panelShown && sideFolder) {
        folderView(true);
    }
    if (mainArea == chat_page::MainArea::folderView) {
        folderView(false);
    }
    // In a narrow window the state can ask for the side folder before it was ever built. The home
    // view then stands in, unseen because the panel is hidden.
    m_navStack->setCurrentWidget(sideFolder && m_sideFolder != nullptr ? static_cast<QWidget*>(m_sideFolder)
                                                                       : static_cast<QWidget*>(m_sideHome));
    const bool downloading = chat_page::embedderDownloading(state);
    m_sideBanner->setDownloading(downloading);
    m_mainBanner->setDownloading(downloading);
    refreshHome(*m_sideHome, m_sideHomeRows, panelShown && !sideFolder, state);
    refreshHome(*m_mainHome, m_mainHomeRows, mainArea == chat_page::MainArea::homeView, state);
    m_plexHost->setModels(state.catalog);
    // Both folder views get the state, including one that is not showing, so it is current when
    // the layout switches.
    for (ChatFolderView* folder : {m_sideFolder, m_fullFolder}) {
        if (folder != nullptr) {
            folder->setState(state);
        }
    }
    m_pickHint->setText(chat_page::pickHint(state));
    // Forgetting the conversation on leaving the chat area means that coming back to the same one
    // takes the keyboard again.
    if (mainArea != chat_page::MainArea::chatArea) {
        m_keyboardIn.reset();
    }
    switch (mainArea) {
        case chat_page::MainArea::spinner:
            m_main->setCurrentWidget(m_spinner);
            break;
        case chat_page::MainArea::chatArea:
            // The call to conversationView() must come first: it sets m_conversation, which
            // refreshChrome() and the lines after it use without a check.
            conversationView()->setState(state, state.plexClientConnected);
            refreshChrome();
            m_main->setCurrentWidget(m_conversation);
            // A conversation opened or started takes what is typed next.
            if (const std::optional<QString> shown = state.threadId() ? state.threadId() : state.chatId();
                shown != m_keyboardIn) {
                // Remembered so that later refreshes of the same conversation leave the focus
                // where the user put it. Going from chat a to chat b differs and takes the
                // keyboard; another refresh in b does not.
                m_keyboardIn = shown;
                m_conversation->takeKeyboard();
            }
            break;
        case chat_page::MainArea::pickHint:
            m_main->setCurrentWidget(m_pickHint);
            break;
        case chat_page::MainArea::folderView:
            // Never null here, since folderView(false) ran earlier in this pass for the same main
            // area.
            m_main->setCurrentWidget(m_fullFolder);
            break;
        case chat_page::MainArea::homeView:
            m_main->setCurrentWidget(m_mainHome);
            break;
    }
    refreshAppBar();
}

void AIChatPage::refreshHome(ChatHomeView& home, std::optional<HomeRows>& shown, bool showing,
                             const AIChatState& state) {
    // The home tabs' rows change only with the lists, a reply starting or ending and the embedder.
    const HomeRows rows{state.listsRevision, state.replyRunning(), chat_page::embedderReady(state)};
    // An empty optional differs from any rows, so the first showing always fills the view. If the
    // side view last showed revision 4 and the lists reach 6 while it is hidden, nothing happens
    // until it shows; then 4 differs from 6 and one setState() catches up.
    if (showing && shown != rows) {
        shown = rows;
        home.setState(state);
    }
}

// Gathers the header band's content from the state, then updates the present band or builds one
// for a new conversation. It needs m_conversation, so it runs only from the chat area's branch of
// refresh().
void AIChatPage::refreshChrome() {
    const AIChatState& state = m_chat->state();
    const bool thread = state.inZarnikChat();
    const KessalJson activeHits = retrieval_rules::activeRagHits(state.ragHits, state.turns);
    ChatChrome::Content content;
    content.inputs.repoId = state.repoId();
    // The status, task and metrics are passed as addresses inside the controller's state, not as
    // copies. They hold only until those parts of the state are replaced.
    content.inputs.status = &state.status;
    content.inputs.task = &state.task;
    const auto lastMetrics = state.status.find("last_metrics");
    // Metrics held in the state win. Otherwise last_metrics from the status counts if it is an
    // object; a missing entry or a JSON null gives a null pointer.
    content.inputs.lastMetrics = state.metrics                                                   ? &*state.metrics
                                 : lastMetrics != state.status.end() && lastMetrics->is_object() ? &*lastMetrics
                                                                                                 : nullptr;
    content.inputs.ragHitCount = static_cast<int>(activeHits.size());
    content.inputs.maxReplyTokens = static_cast<int>(state.settings.max_reply_tokens);
    if (thread) {
        const auto memory = state.status.find("memory_count");
        // Only a JSON integer is accepted: 12 is shown, while 3.5, the string "12" or a missing
        // entry leave the field at its default.
        if (memory != state.status.end() && memory->is_number_integer()) {
            content.inputs.memoryCount =
                json_member::int64At(state.status, "memory_count", json_member::IntRule::Truncate).value_or(0);
        }
    } else if (const std::optional<AIProjectSummary> library = chat_page::openLibrary(state)) {
        // In a library chat the count is that of the library's chunks. With no library open the
        // field keeps its default.
        content.inputs.memoryCount = library->chunkCount;
    }
    content.inputs.zarnikLane = thread;
    content.compact = !chat_page::isWide(width());
    content.title = thread ? std::optional<QString>(m_chat->zarnikThreadTitle()) : m_chat->titleForRepo(state.repoId());
    content.backend = state.backendChoice;
    if (state.emojiPersona) {
        content.persona = *state.emojiPersona;
    }
    // One band per conversation, shown new content in place.
    const QString conversation = state.threadId() ? QStringLiteral("thread:") + *state.threadId()
                                                  : QStringLiteral("chat:") + state.projectId().value_or(QString()) +
                                                        QLatin1Char('/') + state.chatId().value_or(QString());
    // The prefix keeps a thread and a chat with equal ids apart. Thread t1 gives "thread:t1", chat
    // c2 in library p1 gives "chat:p1/c2", and a chat without an id gives "chat:p1/"; once that
    // chat has an id the key differs and a new band is built.
    if (m_chrome != nullptr && conversation == m_chromeConversation) {
        m_chrome->setContent(content);
        return;
    }
    m_chromeConversation = conversation;
    // Reached once per change of conversation, so each band is connected a single time. Connecting
    // in the update path above would make one tap act several times.
    m_chrome = new ChatChrome(content);
    connect(m_chrome, &ChatChrome::backendChosen, this,
            [this](AIInferenceBackend backend) { m_housekeeping->onBackendChanged(backend); });
    connect(m_chrome, &ChatChrome::personaTapped, this, [this] { m_housekeeping->pickEmojiPersonaInChat(); });
    connect(m_chrome, &ChatChrome::chipTapped, this, [this](ChatChipAction action) { openChip(action); });
    m_conversation->setChrome(m_chrome);
}

// Acts on a tapped chip using the state at the time of the tap, not the content the band was last
// given.
void AIChatPage::openChip(ChatChipAction action) {
    const AIChatState& state = m_chat->state();
    const RetrievalLane lane = state.inZarnikChat() ? RetrievalLane::thread : RetrievalLane::library;
    switch (action) {
        case ChatChipAction::replyLimit:
            m_housekeeping->openReplyLimitSheet();
            break;
        case ChatChipAction::ragHits:
            // Filters with the same rule that gives the chip its count in refreshChrome(), so the
            // sheet lists the hits that were counted.
            showRagHitsSheet(this, retrieval_rules::activeRagHits(state.ragHits, state.turns), lane,
                             retrieval_rules::chromeHitsSubtitle(lane));
            break;
        case ChatChipAction::memory:
            showLibraryChunksSheet(this, state.projectId(),
                                   m_chat->projectNameFor(state.projectId()).value_or(QString()));
            break;
        case ChatChipAction::none:
            break;
    }
}

// Sets the title each time but rebuilds the action buttons only when a key made from their look
// changes. Frequent refreshes thus leave the existing buttons in place.
void AIChatPage::refreshAppBar() {
    const AIChatState& state = m_chat->state();
    m_title->setText(chat_page::appBarTitle(state));
    const std::vector<chat_page::AppBarButton> buttons = chat_page::appBarButtons(state);
    const bool plexLinked = state.inChat() && state.plexLinked;
    const bool meshLinked = state.inChat() && state.meshLinked;
    // With the plex link on and one enabled button whose tooltip is Refresh, the key is
    // "plex;Refresh1;". Anything new that alters how a button looks must go into this key, or the
    // bar keeps the old button.
    QString key = QString(plexLinked ? "plex;" : "") + (meshLinked ? "mesh;" : "");
    for (const chat_page::AppBarButton& button : buttons) {
        key += button.tooltip + (button.enabled ? "1" : "0") + ";";
    }
    if (key == m_actionsKey) {
        return;
    }
    m_actionsKey = key;
    while (QLayoutItem* item = m_actions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const chat_page::AppBarButton& button : buttons) {
        QColor ink(Qt::white);
        // A linked state shows only as the icon's colour, which is why both link flags are part of
        // the key.
        if (button.action == chat_page::AppBarAction::plexLink && plexLinked) {
            ink = QColor::fromRgba(AppColors::kChatCyan);
        } else if (button.action == chat_page::AppBarAction::zarnikLink && meshLinked) {
            ink = QColor::fromRgba(AppColors::kChatPurple);
        }
        auto* action = barButton(glyphIcon(actionGlyph(button.action), ink), button.tooltip, this);
        action->setEnabled(button.enabled);
        // The action is copied into the lambda because the list of buttons is a local that is gone
        // by the time of a click.
        connect(action, &QToolButton::clicked, this, [this, kind = button.action] {
            switch (kind) {
                case chat_page::AppBarAction::inferenceSettings:
                    m_housekeeping->openChatSettingsSheet();
                    break;
                case chat_page::AppBarAction::exportAllChats:
                    m_housekeeping->exportLibraryChats();
                    break;
                case chat_page::AppBarAction::plexLink:
                    m_housekeeping->openPlexLinkSheet();
                    break;
                case chat_page::AppBarAction::exportChat:
                    m_housekeeping->exportCurrentChat();
                    break;
                case chat_page::AppBarAction::trash:
                    m_housekeeping->zarnikChatTrashAction();
                    break;
                case chat_page::AppBarAction::refresh:
                    m_chat->refreshAll();
                    break;
                case chat_page::AppBarAction::zarnikLink:
                    m_housekeeping->openZarnikLinkSheet();
                    break;
                default:
                    break;
            }
        });
        m_actions->addWidget(action);
    }
}

// The width decides between the one-column and the two-part layout, so each resize goes through
// refresh(). The row and key comparisons there skip rebuilding what did not change.
void AIChatPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

// Fills the page's own background, which shows wherever the views on top leave it uncovered.
void AIChatPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppColors::kChatPage));
}

#include "moc_ai_chat_page.cpp"
