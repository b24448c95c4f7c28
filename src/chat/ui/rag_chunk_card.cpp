/*
 * Builds a box with two word-wrapped labels stacked inside it. The constructor styles both through
 * cardText, which takes the inks and sizes shared with the painted cards, and the two getters read
 * the text back from the labels, so the card stores no copy of its own.
 */
#include "chat/ui/rag_chunk_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "chat/ui/chat_theme.h"
#include "chat/ui/rag_card_look.h"

namespace {

QLabel* cardText(const QString& text, const AppTextStyle& style, double opacity, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Plain text format stops Qt from guessing: a chunk that contains markup shows its tags
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QString("color: %1; background: transparent; %2")
                             .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)), style.css()));
    return label;
}

}  // namespace

RagChunkCard::RagChunkCard(const retrieval_rules::RagCardText& text, QWidget* parent)
    : QFrame(parent),
      m_header(cardText(text.header, AppFonts::kDemiBold12, rag_card_look::kHeaderOpacity, "ragCardHeader")),
      m_body(cardText(text.body, AppFonts::kRegular12, rag_card_look::kBodyOpacity, "ragCardBody")) {
    setObjectName("ragChunkCard");
    setStyleSheet(QString("#ragChunkCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(AppColors::css(rag_card_look::fill()), AppColors::css(rag_card_look::border()))
                      .arg(AppRadii::kCorner8));
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A hidden label takes no room in the column, so an empty body leaves the header alone between
    // the paddings, without the body gap.
    m_body->setVisible(!text.body.isEmpty());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(rag_card_look::kPadding, rag_card_look::kPadding, rag_card_look::kPadding,
                               rag_card_look::kPadding);
    column->setSpacing(rag_card_look::kBodyGap);
    column->addWidget(m_header);
    column->addWidget(m_body);
}

QString RagChunkCard::header() const {
    return m_header->text();
}

QString RagChunkCard::body() const {
    // isVisibleTo(this) asks whether the label would show once the card does, so the answer is
    // right even before the card is on screen.
    return m_body->isVisibleTo(this) ? m_body->text() : QString();
}

#include "moc_rag_chunk_card.cpp"
