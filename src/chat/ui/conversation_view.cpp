/*
 * Lays out the open conversation from top to bottom and keeps it in step with the chat state.
 * setState passes the state on to the list, the model, the hint, the message field and the pop-in.
 * In the other direction, Enter or the send button reaches submit, which gives the text to the
 * callback, and taps in the list are passed on as signals. The header band and the pop-in are
 * sized and placed by hand, so resize and layout events lead back to fitChrome and placePopIn.
 */
#include "chat/ui/conversation_view.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "chat/ai_chat_state.h"
#include "chat/conversation_rules.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/conversation_list.h"
#include "chat/ui/conversation_turns_model.h"
#include "lan/ui/lan_theme.h"
#include "persona/ui/emoji_pop_in.h"
#include "widgets/app_notice_host.h"
#include "widgets/chat_input_field.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kPopInRight = 20;
constexpr int kPopInBottom = 12;
constexpr int kSendButton = 44;
// The header band's largest share of the view's height (at large scale factors the band would fill it).
constexpr double kChromeMaxShare = 1.0 / 3.0;

// A paper plane pointing right.
QPainterPath sendGlyph() {
    QPainterPath path;
    path.moveTo(3, 20);
    path.lineTo(21, 12);
    path.lineTo(3, 4);
    // The last points cut a notch into the tail, its tip at (15, 12); the shape mirrors around y =
    // 12.
    path.lineTo(3, 10);
    path.lineTo(15, 12);
    path.lineTo(3, 14);
    path.closeSubpath();
    return path;
}

// The given alpha replaces the colour's own. The result has the form #AARRGGBB, which Qt style
// sheets read.
QString rgba(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(static_cast<float>(alpha));
    return color.name(QColor::HexArgb);
}

}  // namespace

// Members are initialised in the header's order: the stack needs m_listArea and the list needs
// m_model, so those must stay declared first. Widgets made without a parent get one when they are
// added to a layout.
ConversationView::ConversationView(Submit submit, QWidget* parent)
    : QWidget(parent),
      m_submit(std::move(submit)),
      m_column(new QVBoxLayout(this)),
      m_error(new QLabel(this)),
      m_chromeBox(new QScrollArea(this)),
      m_model(new ConversationTurnsModel(this)),
      m_listArea(new QWidget(this)),
      m_listStack(new QStackedLayout(m_listArea)),
      m_list(new ConversationList(m_model)),
      m_hint(new QLabel),
      m_field(new ChatInputField),
      m_send(new QToolButton) {
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::kChatPage));
    setPalette(page);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(AppFonts::kRegular12.applyTo(m_error->font()));
    m_error->setStyleSheet(QStringLiteral("color: %1; padding: 8px 16px 0 16px;").arg(rgba(AppColors::kChatRed, 1)));
    m_error->hide();
    m_column->addWidget(m_error);

    m_chromeBox->setFrameShape(QFrame::NoFrame);
    m_chromeBox->setWidgetResizable(true);
    m_chromeBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout leaves the band's height alone; fitChrome sets it.
    m_chromeBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_chromeBox->viewport()->setAutoFillBackground(false);
    m_chromeBox->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_chromeBox->hide();
    m_column->addWidget(m_chromeBox);

    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(AppFonts::kRegular14.applyTo(m_hint->font()));
    m_hint->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 38%);"));
    // The list and its viewport stay unpainted so that the page colour shows through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_hint);
    // The list area can change size while the view does not, for example when the error line
    // appears, and the pop-in must follow its corner.
    m_listArea->installEventFilter(this);
    m_column->addWidget(m_listArea, 1);

    auto* hairline = new QWidget(this);
    hairline->setFixedHeight(1);
    hairline->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 10%);"));
    m_column->addWidget(hairline);

    auto* inputRow = new QWidget(this);
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(16, 10, 16, 16);
    row->setSpacing(10);
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: white; border: 1px solid rgba(255, 255, 255, 12%); "
                       "border-radius: 12px; } QPlainTextEdit:disabled { color: rgba(255, 255, 255, 38%); }")
            .arg(rgba(AppColors::kChatSheet, 1)));
    // Bottom alignment keeps the button beside the last line when the field grows taller than it.
    row->addWidget(m_field, 1, Qt::AlignBottom);
    m_send->setFixedSize(kSendButton, kSendButton);
    m_send->setIconSize(QSize(22, 22));
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_field->setAccessibleName(QStringLiteral("Message"));
    // A radius of half the button's side, 22 of 44, makes it a circle.
    m_send->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                         "QToolButton:disabled { background: rgba(255, 255, 255, 12%); }")
                              .arg(rgba(AppColors::kChatAmberAccent, 1))
                              .arg(kSendButton / 2));
    QIcon icon;
    icon.addPixmap(glyphIcon(sendGlyph(), Qt::black).pixmap(22, 22), QIcon::Normal);
    icon.addPixmap(glyphIcon(sendGlyph(), QColor(255, 255, 255, 61)).pixmap(22, 22), QIcon::Disabled);
    m_send->setIcon(icon);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    m_column->addWidget(inputRow);

    m_field->setMaxLength(conversation_rules::kMaxMessageChars);
    connect(m_field, &ChatInputField::submitted, this, &ConversationView::submit);
    connect(m_field, &PlainTextField::pasteRefused, this, [this](qsizetype length) {
        showAppNotice(this, AppNotice{.text = conversation_rules::pasteRefusedNotice(length),
                                      .duration = std::chrono::seconds(6),
                                      .error = true});
    });
    connect(m_list, &ConversationList::panelToggleRequested, this, &ConversationView::panelToggleRequested);
    connect(m_list, &ConversationList::panelFullViewRequested, this, &ConversationView::panelFullViewRequested);
    connect(m_list, &ConversationList::copyWholeReplyRequested, this, &ConversationView::copyWholeReplyRequested);
    connect(m_send, &QToolButton::clicked, this, &ConversationView::submit);
}

void ConversationView::setState(const AIChatState& state, bool plexClientConnected) {
    // Without an error the old text stays in the label, which is merely hidden.
    if (state.error) {
        m_error->setText(*state.error);
    }
    m_error->setVisible(state.error.has_value());

    // Set before the sync, so that rows the list makes in answer to it can use the current label
    // and lane.
    m_list->setGeneratingLabel(conversation_rules::generatingLabel(state));
    m_list->setThreadLane(state.inZarnikChat());
    m_model->sync(state);
    const auto hint = conversation_rules::emptyHint(state, plexClientConnected);
    if (hint) {
        m_hint->setText(*hint);
    }
    // The cast gives both branches one pointer type; a QLabel* and a ConversationList* have no
    // common one by themselves.
    m_listStack->setCurrentWidget(hint ? static_cast<QWidget*>(m_hint) : m_list);

    const ConversationInput input = conversation_rules::input(state, plexClientConnected);
    m_canSend = input.canSend;
    m_field->setPlaceholderText(input.hint);
    // A focused field that is disabled hands the focus on down the chain (to the persona face, whose Space opens
    // the picker); the view holds it meanwhile and gives it back when the field takes messages again.
    if (!input.canSend && m_field->hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    m_field->setEnabled(input.canSend);
    // Must come after setEnabled, because a disabled widget does not accept the focus.
    if (input.canSend && hasFocus()) {
        m_field->setFocus(Qt::OtherFocusReason);
    }
    m_send->setEnabled(input.canSend);
    syncPopIn(state);
}

// When the field is disabled the view itself takes the focus, which the next setState that allows
// sending hands to the field.
void ConversationView::takeKeyboard() {
    if (m_field->isEnabled()) {
        m_field->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void ConversationView::setChrome(QWidget* chrome) {
    if (m_chrome != nullptr) {
        // Taken out first because QScrollArea::setWidget deletes the widget it still holds at
        // once, while deleteLater waits for the event loop. The new band must therefore be another
        // widget than the one held; null just removes the band.
        m_chromeBox->takeWidget();
        m_chrome->deleteLater();
    }
    m_chrome = chrome;
    if (m_chrome != nullptr) {
        m_chromeBox->setWidget(m_chrome);
        m_chrome->installEventFilter(this);
    }
    m_chromeBox->setVisible(m_chrome != nullptr);
    fitChrome();
}

// Gives the band the height it wants at the present width, up to the cap. In a view 800 high the
// cap is 266: a band wanting 120 gets 120 and no scroll bar, one wanting 420 gets 266 and scrolls.
void ConversationView::fitChrome() {
    if (m_chrome == nullptr) {
        return;
    }
    const int width = m_chromeBox->width();
    const int wanted =
        std::max(m_chrome->hasHeightForWidth() ? m_chrome->heightForWidth(width) : m_chrome->sizeHint().height(),
                 m_chrome->minimumHeight());
    const int cap = static_cast<int>(height() * kChromeMaxShare);
    m_chromeBox->setFixedHeight(std::max(0, std::min(wanted, cap)));
    m_chromeBox->setVerticalScrollBarPolicy(wanted > cap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ConversationView::syncPopIn(const AIChatState& state) {
    // Outside inZarnikChat the file counts as empty, which removes a pop-in still showing. The
    // sequence number is compared too, so the same emoji sent twice in a row starts again.
    const QString file = state.inZarnikChat() ? state.popEmojiFile.value_or(QString()) : QString();
    if (file == m_popFile && state.popSeq == m_popSeq) {
        return;
    }
    // Each new reaction starts its pop-in again.
    m_popFile = file;
    m_popSeq = state.popSeq;
    delete m_popIn;
    m_popIn = nullptr;
    if (!file.isEmpty()) {
        m_popIn = new EmojiPopIn(file, m_listArea);
        // Clicks and wheel turns over the emoji reach the list beneath it.
        m_popIn->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_popIn->show();
    }
    placePopIn();
}

void ConversationView::placePopIn() {
    if (m_popIn == nullptr) {
        return;
    }
    // A 96 by 96 pop-in in a 400 by 500 area lands at x = 400 - 20 - 96 = 284 and y = 500 - 12 -
    // 96 = 392.
    const QSize size = m_popIn->sizeHint();
    m_popIn->setGeometry(m_listArea->width() - kPopInRight - size.width(),
                         m_listArea->height() - kPopInBottom - size.height(), size.width(), size.height());
    m_popIn->raise();
}

void ConversationView::submit() {
    // The field's submitted signal comes here without passing the button's disabled state, so
    // m_canSend is checked again. Calling an empty std::function would throw.
    if (!m_canSend || !m_submit) {
        return;
    }
    // A message the callback turns down stays in the field, and the list does not move.
    if (m_submit(m_field->toPlainText())) {
        m_field->clear();
        // The user's own message brings the view back to the end.
        m_list->scrollToEnd();
    }
}

void ConversationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both sides matter to the band: the width changes the height it wants, the height changes its
    // cap.
    fitChrome();
    placePopIn();
}

bool ConversationView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_listArea && event->type() == QEvent::Resize) {
        placePopIn();
    }
    // The band's content changed its size.
    if (watched == m_chrome && event->type() == QEvent::LayoutRequest) {
        fitChrome();
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_conversation_view.cpp"
