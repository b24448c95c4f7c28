/*
 * Puts a tab bar over a stack of pages and keeps the first two pages in step with the chat state.
 * The constructor builds those two at once, in tab order, and showTab adds the third when it is
 * first chosen, so a tab's index is also its page's index. setState turns threads and libraries
 * into cards, hands them to the two card models and swaps each list with its empty text. Taps on
 * the cards and buttons of these pages leave as signals, and the view changes nothing in the state
 * itself.
 */
#include "chat/ui/chat_home_view.h"

#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "chat/ai_chat_state.h"
#include "chat/chat_page_rules.h"
#include "chat/ui/chat_theme.h"
#include "lan/ui/lan_theme.h"
#include "lan/ui/plex_host_tab.h"
#include "widgets/app_glyphs.h"
#include "widgets/chat_card_list.h"
#include "widgets/glyph_icon.h"
#include "widgets/icon_tab_bar.h"
#include "widgets/shared_look.h"

namespace {

// This is the position of the third tab in the constructor. The stack starts with pages 0 and 1,
// so the page added later lands on index 2 as well; another tab placed before it would mean
// changing this number.
constexpr int kHostTab = 2;  // "Doze"

QLabel* noteLabel(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    // HexArgb writes the alpha into the colour. The default name() leaves it out, and the note
    // would come out opaque.
    note->setStyleSheet(
        QStringLiteral("color: %1; %2")
            .arg(AppColors::withAlpha(AppColors::kWhite, 0.55).name(QColor::HexArgb), AppFonts::kRegular12.css()));
    return note;
}

QLabel* emptyLabel(const QString& text, QWidget* parent) {
    QLabel* label = noteLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The colours go through name() without alpha, so fill and ink come out opaque whatever alpha they
// carry. The hover colour is derived from the fill, 15 percent brighter, and needs no value of its
// own.
QPushButton* filledButton(const QString& text, const QPainterPath& icon, QRgb fill, QRgb ink, QWidget* parent) {
    auto* button = new QPushButton(glyphIcon(icon, QColor::fromRgba(ink)), text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; "
                       "padding: 0 16px; min-height: 44px; %4 } QPushButton:hover { background: %5; }")
            .arg(QColor::fromRgba(fill).name(), QColor::fromRgba(ink).name())
            .arg(AppRadii::kCorner12)
            .arg(AppFonts::kBold14.css(), QColor::fromRgba(fill).lighter(115).name()));
    return button;
}

// The page is the return value and its layout comes back through the reference, so the caller can
// fill it. The missing bottom margin lets the card list run down to the edge.
QWidget* tabPage(QWidget* parent, QVBoxLayout*& layout) {
    auto* page = new QWidget(parent);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(10);
    return page;
}

}  // namespace

// The host state is kept as a reference until the third tab needs it, so it has to outlive this
// view.
ChatHomeView::ChatHomeView(PlexHostState& hostState, QWidget* parent) : QWidget(parent), m_hostState(hostState) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new IconTabBar(this);
    m_tabs->addTab(glyphIcon(app_glyphs::bolt()), QStringLiteral("Threads"));
    m_tabs->addTab(glyphIcon(app_glyphs::folder()), QStringLiteral("Libraries"));
    m_tabs->addTab(glyphIcon(app_glyphs::tree()), QStringLiteral("Doze"));
    layout->addWidget(m_tabs);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(AppColors::withAlpha(AppColors::kWhite, 0.1).name(QColor::HexArgb)));
    layout->addWidget(divider);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildThreadsTab());
    m_pages->addWidget(buildLibrariesTab());
    layout->addWidget(m_pages, 1);
    // Connected last on purpose: adding the first tab to an empty bar already makes it current and
    // emits currentChanged, which would run showTab while m_pages is still null.
    connect(m_tabs, &QTabBar::currentChanged, this, &ChatHomeView::showTab);
}

// The first choice of tab 2 creates the host page, which the stack appends as page 2, and then
// switches to it. Later visits find m_hostTab set and only switch, so the page keeps its contents
// between visits.
void ChatHomeView::showTab(int index) {
    if (index == kHostTab && m_hostTab == nullptr) {
        m_hostTab = new PlexHostTab(m_hostState, this);
        m_pages->addWidget(m_hostTab);
    }
    m_pages->setCurrentIndex(index);
}

QWidget* ChatHomeView::buildThreadsTab() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = tabPage(this, layout);
    QPushButton* start = filledButton(QStringLiteral("New zarnik thread"), app_glyphs::sparkle(),
                                      AppColors::kChatPurple, AppColors::kWhite, page);
    connect(start, &QPushButton::clicked, this, &ChatHomeView::newThreadRequested);
    layout->addWidget(start);
    layout->addWidget(noteLabel(QStringLiteral("dero2 v4 aurn-RAG: chat → Task 1 condense → Task 2 correlate → "
                                               "keyword recall. Rows grow from chat on-device — no document embedder."),
                                page));
    m_noThreads = emptyLabel(QStringLiteral("No threads yet — tap New zarnik thread"), page);
    // The empty text takes the room the hidden list leaves, at its top.
    layout->addWidget(m_noThreads, 1, Qt::AlignTop);
    m_threadCards = new ChatCardModel;
    auto* delegate = new ChatCardDelegate(app_glyphs::bolt(), QColor::fromRgba(AppColors::kChatPurple),
                                          QStringLiteral("Delete thread"));
    m_threadList = new ChatCardList(m_threadCards, delegate, page);
    // The delegate reports just an id while threadOpened carries the whole summary, so the thread
    // is looked up in the copy that setState stored. An id no longer in that copy emits nothing.
    connect(delegate, &ChatCardDelegate::opened, this, [this](const QString& id) {
        for (const AIZarnikThreadSummary& thread : m_threads) {
            if (thread.id == id) {
                emit threadOpened(thread);
                return;
            }
        }
    });
    connect(delegate, &ChatCardDelegate::deleteRequested, this, &ChatHomeView::threadDeleteRequested);
    layout->addWidget(m_threadList, 1);
    return page;
}

QWidget* ChatHomeView::buildLibrariesTab() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = tabPage(this, layout);
    layout->addWidget(noteLabel(
        QStringLiteral("Document libraries for RAG chat — download the embedder once, then index PDFs and docs."),
        page));
    // An empty layout holds the banner's place between the note and the button, so
    // setEmbedderBanner can fill or change it later without knowing the positions of its
    // neighbours.
    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_bannerSlot);
    QPushButton* create = filledButton(QStringLiteral("New library"), app_glyphs::newFolder(),
                                       AppColors::kChatAmberAccent, 0xFF000000, page);
    connect(create, &QPushButton::clicked, this, &ChatHomeView::newLibraryRequested);
    layout->addWidget(create);
    m_noLibraries = emptyLabel(QStringLiteral("No libraries yet — tap New library"), page);
    layout->addWidget(m_noLibraries, 1, Qt::AlignTop);
    m_libraryCards = new ChatCardModel;
    auto* delegate = new ChatCardDelegate(app_glyphs::folder(), QColor::fromRgba(AppColors::kChatAmberAccent),
                                          QStringLiteral("Delete library"));
    m_libraryList = new ChatCardList(m_libraryCards, delegate, page);
    // Libraries are opened by id alone, so the delegate's signal is passed straight on, with no
    // lookup as for threads.
    connect(delegate, &ChatCardDelegate::opened, this, &ChatHomeView::libraryOpened);
    connect(delegate, &ChatCardDelegate::deleteRequested, this, &ChatHomeView::libraryDeleteRequested);
    layout->addWidget(m_libraryList, 1);
    return page;
}

// The old banner is deleted before the new one is stored, so the banner already held must not be
// passed in again. Null just removes the present one. Because m_banner is a QPointer, a banner
// destroyed elsewhere reads as null and the delete does nothing. Whether the new banner shows is
// settled by the next setState.
void ChatHomeView::setEmbedderBanner(QWidget* banner) {
    delete m_banner;
    m_banner = banner;
    if (banner != nullptr) {
        m_bannerSlot->addWidget(banner);
    }
}

void ChatHomeView::setState(const AIChatState& state) {
    // The copy is refreshed along with the cards, so the id of a card on screen can be found when
    // it is opened.
    m_threads = state.threads;
    std::vector<ChatCard> threads;
    threads.reserve(state.threads.size());
    for (const AIZarnikThreadSummary& thread : state.threads) {
        const chat_page::CardText text = chat_page::threadCard(thread);
        // What a running reply writes into may not go meanwhile.
        threads.push_back({thread.id, text.title, text.subtitle, !state.replyRunning()});
    }
    m_threadCards->setCards(std::move(threads));
    std::vector<ChatCard> libraries;
    for (const AIProjectSummary& library : state.projects) {
        const chat_page::CardText text = chat_page::libraryCard(library, state);
        libraries.push_back({library.id, text.title, text.subtitle, true});
    }
    m_libraryCards->setCards(std::move(libraries));
    // Each list and its empty text get opposite visibility. Both have the same stretch in the
    // layout, so the visible one takes over the room of the other.
    m_noThreads->setVisible(state.threads.empty());
    m_threadList->setVisible(!state.threads.empty());
    m_noLibraries->setVisible(state.projects.empty());
    m_libraryList->setVisible(!state.projects.empty());
    // The test covers both a banner that was not set and one that has since been destroyed.
    if (m_banner) {
        m_banner->setVisible(!chat_page::embedderReady(state));
    }
}

#include "moc_chat_home_view.cpp"
