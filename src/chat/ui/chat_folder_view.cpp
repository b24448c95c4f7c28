/*
 * Builds and refreshes the screen of one open library. The constructor lays out either the side
 * form, with its header, or the full form, with a title block and a drop zone; the widgets of the
 * form not chosen stay null, so later code tests for them. Control runs two ways: setState copies
 * the open library and its chats out of the state and pushes texts, visibility and enabled flags
 * into the widgets, while clicks go out through the functions in m_actions. Painting and name
 * cutting work from the copy that setState stored, so they have nothing to draw or cut before the
 * first state arrives.
 */
#include "chat/ui/chat_folder_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include "chat/ai_chat_state.h"
#include "chat/chat_folder_rules.h"
#include "chat/chat_page_rules.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/chat_tile_list.h"
#include "chat/ui/docs_drop_zone.h"
#include "chat/ui/embedder_banner.h"
#include "lan/ui/lan_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/wrap_anywhere_label.h"

namespace {

constexpr int kMargin = 16;

// Plain text format keeps a name such as "<b>x</b>" from being read as markup. The template
// parameter gives a label subclass the same set-up. The label comes back without a parent; the
// layout it is added to supplies one.
template <typename Label = QLabel>
Label* plainLabel(const AppTextStyle& style, QRgb ink) {
    auto* label = new Label;
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(ink))));
    return label;
}

// The button carries no text, so the tooltip also serves as the name a screen reader speaks.
QPushButton* iconButton(const QPainterPath& glyph, QRgb ink, const QString& tooltip) {
    auto* button = new QPushButton;
    button->setProperty("buttonRole", "text");
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 6px; }"
                                         "QPushButton:hover { background: %1; border-radius: 8px; }")
                              .arg(AppColors::css(QColor::fromRgba(AppColors::kChatHairline))));
    button->setIcon(glyphIcon(glyph, QColor::fromRgba(ink)));
    button->setIconSize({20, 20});
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

}  // namespace

// The functions in actions are called without a test for emptiness, and calling an empty
// std::function throws, so the caller has to set those its form can reach. The widgets made in the
// initialiser list have no parent until the layouts and the scroll area below adopt them.
ChatFolderView::ChatFolderView(ChatFolderActions actions, bool sideForm, QWidget* parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_sideForm(sideForm),
      m_scroll(new QScrollArea),
      m_caption(plainLabel(AppFonts::kChatCaption, AppColors::kChatMuted)),
      m_noChats(plainLabel(AppFonts::kRegular12, AppColors::kChatMuted)),
      m_tiles(new ChatTileList) {
    auto* root = new QVBoxLayout(this);
    // The one pixel kept free on the right in the side form is where paintEvent draws the
    // hairline; without it the scroll area would cover the line.
    root->setContentsMargins(0, 0, sideForm ? 1 : 0, 0);
    root->setSpacing(0);
    if (sideForm) {
        m_header = buildHeader();
        root->addWidget(m_header);
    }

    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(kMargin, sideForm ? 4 : kMargin, kMargin, kMargin);
    items->setSpacing(12);
    if (!sideForm) {
        // A long name without spaces breaks inside its words rather than widen the column.
        m_name = plainLabel<WrapAnywhereLabel>(AppFonts::kBold20, AppColors::kWhite);
        m_counts = plainLabel<WrapAnywhereLabel>(AppFonts::kRegular12, AppColors::kChatMuted);
        auto* title = new QVBoxLayout;
        title->setSpacing(4);
        title->addWidget(m_name);
        title->addWidget(m_counts);
        items->addLayout(title);
    }
    m_banner = new EmbedderBanner([this] { m_actions.downloadEmbedder(); }, false);
    items->addWidget(m_banner);
    items->addWidget(buildButtons());
    if (!sideForm) {
        m_dropZone = new DocsDropZone(
            false, [this] { m_actions.addDocuments(); },
            [this](const QStringList& paths) { m_actions.ingestDroppedFiles(paths); });
        items->addWidget(m_dropZone);
    }
    items->addSpacing(4);
    items->addWidget(m_caption);
    m_noChats->setText(QStringLiteral("No chats yet — tap New chat"));
    m_noChats->setAlignment(Qt::AlignCenter);
    items->addWidget(m_noChats);
    items->addWidget(m_tiles);
    items->addStretch(1);
    // A tapped row is an index into m_chats, so the tiles and m_chats have to be replaced
    // together, as setState does. The sign is tested before the cast because -1 would turn into a
    // huge unsigned number. With three chats, rows 0 to 2 get through and row 3 is dropped.
    connect(m_tiles, &ChatTileList::tapped, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < m_chats.size()) {
            m_actions.selectChat(m_chats[static_cast<std::size_t>(row)]);
        }
    });

    m_scroll->setWidget(column);
    // The column follows the width of the viewport, which matters because the horizontal scroll
    // bar is off and wider content could not be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette background = m_scroll->palette();
    background.setColor(QPalette::Window, QColor::fromRgba(sideForm ? AppColors::kChatSheet : AppColors::kChatPage));
    // The scroll area, its viewport and the column lie on top of each other, so all three get the
    // same background; one left out could show another colour.
    for (QWidget* layer : {static_cast<QWidget*>(m_scroll), m_scroll->viewport(), column}) {
        layer->setPalette(background);
        layer->setAutoFillBackground(true);
    }
    root->addWidget(m_scroll, 1);
}

QWidget* ChatFolderView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    QPushButton* back = iconButton(menu_icons::backArrow(), AppColors::kWhite, QStringLiteral("All libraries"));
    connect(back, &QPushButton::clicked, this, [this] { m_actions.goHome(); });
    m_headerName = plainLabel(AppFonts::kDemiBold15, AppColors::kWhite);
    // The ignored width keeps a long name from widening the header and pushing the delete button
    // out. The label gets the room left over, and elideHeaderName cuts the text to fit it.
    m_headerName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPushButton* remove = iconButton(app_glyphs::trash(), AppColors::kChatRed, QStringLiteral("Delete library"));
    m_delete = remove;
    // The id is read at the click, not when the header is built, so the button acts on the library
    // of the latest state and does nothing when there is none.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_library) {
            m_actions.deleteLibrary(m_library->id);
        }
    });
    row->addWidget(back);
    row->addWidget(m_headerName, 1);
    row->addWidget(remove);
    return header;
}

QWidget* ChatFolderView::buildButtons() {
    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* newChat = new QPushButton(QStringLiteral("New chat"));
    newChat->setIcon(glyphIcon(app_glyphs::addComment(), QColor::fromRgba(AppColors::kBlack)));
    newChat->setIconSize({20, 20});
    newChat->setFont(AppFonts::kDemiBold14.applyTo(newChat->font()));
    // The two-argument call fills %1 and %2 in one pass, and the next call fills the lowest number
    // left, %3. The calls therefore have to keep the order of the placeholders.
    newChat->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: "
                                          "%3px; padding: 11px; }")
                               .arg(AppColors::css(QColor::fromRgba(AppColors::kBlack)),
                                    AppColors::css(QColor::fromRgba(AppColors::kChatAmber)))
                               .arg(AppRadii::kCorner12));
    connect(newChat, &QPushButton::clicked, this, [this] { m_actions.newChat(); });
    column->addWidget(newChat);

    const auto outlined = [](const QString& text, const QPainterPath& glyph) {
        auto* button = new QPushButton(text);
        button->setProperty("buttonRole", "outlined");
        button->setFont(AppFonts::kRegular12.applyTo(button->font()));
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; border-radius: "
                           "%3px; padding: 9px 4px; }"
                           "QPushButton:disabled { color: %4; }")
                .arg(AppColors::css(QColor::fromRgba(AppColors::kWhite)),
                     AppColors::css(QColor::fromRgba(AppColors::kChatFaint)))
                .arg(AppRadii::kCorner12)
                .arg(AppColors::css(QColor::fromRgba(AppColors::kChatFaint))));
        QIcon icon = glyphIcon(glyph, QColor::fromRgba(AppColors::kChatAmber));
        // The disabled state gets its own faint pixmap to match the disabled text colour;
        // otherwise Qt would derive a greyed one from the amber icon.
        icon.addPixmap(glyphIcon(glyph, QColor::fromRgba(AppColors::kChatFaint)).pixmap(18, 18), QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize({18, 18});
        // With their text widths ignored and equal stretch, the two buttons share the row evenly:
        // 210 pixels less the spacing of 10 gives 100 each, however long the captions are.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        return button;
    };
    m_addDocuments = outlined(QStringLiteral("Add documents"), app_glyphs::upload());
    m_viewChunks = outlined(QStringLiteral("View chunks"), app_glyphs::list());
    connect(m_addDocuments, &QPushButton::clicked, this, [this] { m_actions.addDocuments(); });
    connect(m_viewChunks, &QPushButton::clicked, this, [this] { m_actions.viewChunks(); });
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    pair->addWidget(m_addDocuments, 1);
    pair->addWidget(m_viewChunks, 1);
    column->addLayout(pair);
    return buttons;
}

// Applies a whole state at once and can be called again at will. m_library is set first because
// the rest, including elideHeaderName and paintEvent, reads it.
void ChatFolderView::setState(const AIChatState& state) {
    m_library = chat_page::openLibrary(state);
    if (m_header != nullptr) {
        m_header->setVisible(m_library.has_value());
    }
    m_scroll->setVisible(m_library.has_value());
    // Without a library the chats and tiles are emptied too, so no old row stays behind to be
    // tapped. The other texts keep their last values, hidden along with the scroll area.
    if (!m_library) {
        m_chats.clear();
        m_tiles->setTiles({});
        return;
    }
    if (m_delete != nullptr) {
        // What a running reply writes into may not go meanwhile.
        m_delete->setEnabled(!state.replyRunning());
    }
    const bool ready = chat_page::embedderReady(state);
    const bool ingesting = chat_folder::ingesting(state.task);
    // The decision about which controls show or are enabled is made in chat_folder::controls; the
    // lines below only carry it out.
    const chat_folder::Controls shown = chat_folder::controls(*m_library, ready, ingesting, m_sideForm);
    // A new state can bring another name without a resize, so the cut is made here as well as in
    // resizeEvent.
    elideHeaderName();
    if (m_name != nullptr) {
        m_name->setText(m_library->name);
        m_counts->setText(chat_folder::countsLine(*m_library));
    }
    m_banner->setVisible(shown.banner);
    m_banner->setDownloading(chat_page::embedderDownloading(state));
    m_addDocuments->setEnabled(shown.addDocuments);
    m_viewChunks->setEnabled(shown.viewChunks);
    if (m_dropZone != nullptr) {
        m_dropZone->setVisible(shown.dropZone);
        m_dropZone->setZoneEnabled(shown.dropZoneEnabled);
    }
    // The copy is stored before the tiles are built from it, because the tap handler takes tile n
    // to stand for m_chats[n].
    m_chats = state.projectChats;
    m_caption->setText(chat_folder::chatsCaption(static_cast<int>(m_chats.size())));
    // Exactly one of the empty text and the tile list is left visible.
    m_noChats->setVisible(m_chats.empty());
    m_tiles->setVisible(!m_chats.empty());
    // The side form shows the open chat as selected; the full form is shown while no chat is open.
    const std::optional<QString> selected = m_sideForm ? state.chatId() : std::nullopt;
    m_tiles->setTiles(chat_folder::chatTiles(m_chats, state.catalog, selected, state.task));
}

void ChatFolderView::elideHeaderName() {
    if (m_headerName == nullptr || !m_library) {
        return;
    }
    // The cut starts from the full name in m_library, not from the label's present text, so
    // letters come back when the header grows wider.
    m_headerName->setText(
        m_headerName->fontMetrics().elidedText(m_library->name, Qt::ElideRight, m_headerName->width()));
    // Tooltips guess whether their text is markup. The conversion escapes the name, so one like
    // "<i>Notes</i>" appears as typed, and it lets a long name wrap.
    m_headerName->setToolTip(Qt::convertFromPlainText(m_library->name, Qt::WhiteSpaceNormal));
}

void ChatFolderView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideHeaderName();
}

// With no library nothing is painted, and whatever lies behind the view shows through. In the side
// form the hairline takes the last pixel column, x = 299 for a width of 300, which is the strip
// the root layout leaves free.
void ChatFolderView::paintEvent(QPaintEvent*) {
    if (!m_library) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(m_sideForm ? AppColors::kChatSheet : AppColors::kChatPage));
    if (m_sideForm) {
        painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(AppColors::kChatHairline));
    }
}

#include "moc_chat_folder_view.cpp"
