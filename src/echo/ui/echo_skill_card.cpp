/*
 * Presents one skill's progress as a clickable row. The constructor builds the permanent widgets,
 * and setProgress does the rest: it stores the progress, derives m_face from it, and updates the
 * square, texts, mark, opacity and input behaviour to match. paintEvent and showDetail read that
 * stored state later, so m_progress and m_face must always change together. A click reaches
 * showDetail, which opens the detail sheet only if the face is tappable.
 */
#include "echo/ui/echo_skill_card.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "echo/ui/echo_clamped_label.h"
#include "echo/ui/echo_elided_label.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kEchoSkillSquare = 44;
// Fits the square exactly: with its badge margins, a portrait of size 40 is a widget 40 wide and
// 44 high.
constexpr double kEchoSkillPortrait = 40;
constexpr int kEchoSkillMarkIcon = 16;

QColor echoSkillInk(double opacity) {
    return AppColors::withAlpha(AppColors::kWhite, opacity);
}

// Colour and font share one style sheet, and each call replaces the previous one, so restyling a
// label after a progress change leaves nothing behind.
void echoSkillStyle(QLabel* label, const AppTextStyle& style, double opacity) {
    label->setStyleSheet(QString("color: %1; %2").arg(AppColors::css(echoSkillInk(opacity)), style.css()));
}

}  // namespace

EchoSkillCard::EchoSkillCard(bool sectionPortraits, EchoPowerPreview onPreview, QWidget* parent)
    : QAbstractButton(parent),
      m_sectionPortraits(sectionPortraits),
      m_onPreview(std::move(onPreview)),
      m_square(new QWidget),
      m_title(new EchoElidedLabel),
      m_line(new EchoClampedLabel({}, 2)),
      m_mark(new QLabel) {
    m_square->setFixedSize(kEchoSkillSquare, kEchoSkillSquare);
    auto* square = new QVBoxLayout(m_square);
    square->setContentsMargins(0, 0, 0, 0);
    m_title->setObjectName("skillCardTitle");
    m_line->setObjectName("skillCardLine");
    m_mark->setObjectName("skillCardMark");
    m_mark->setTextFormat(Qt::PlainText);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_line);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 12, 8);
    layout->setSpacing(12);
    layout->addWidget(m_square, 0, Qt::AlignVCenter);
    layout->addLayout(text, 1);
    layout->addWidget(m_mark, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this, &EchoSkillCard::showDetail);
}

void EchoSkillCard::setProgress(const EchoSkillProgress& progress) {
    m_progress = progress;
    m_face = echoSkillCardFace(progress);
    const bool unlocked = m_face.look == EchoSkillCardLook::unlocked;

    // Taking the item out frees only the layout's entry, not the widget, which the next line
    // deletes. On the first call the layout is empty, takeAt returns null, and deleting null does
    // nothing.
    delete m_square->layout()->takeAt(0);
    // Direct children only: a deeper search would also list widgets that are destroyed along with
    // their parents, and delete them twice.
    qDeleteAll(m_square->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_showsPortrait = echoSkillCardShowsPortrait(progress, m_sectionPortraits);
    if (m_showsPortrait) {
        // The dereference relies on echoSkillCardShowsPortrait returning true only when a sample
        // species is set. Badge and crest are both switched off at this size.
        m_square->layout()->addWidget(new EchoPortrait(*progress.sampleTrait, kEchoSkillPortrait, false, false));
        m_square->layout()->setAlignment(Qt::AlignCenter);
    } else {
        auto* glyph = new QLabel(QString::fromStdString(progress.def.glyph));
        glyph->setObjectName("skillCardGlyph");
        glyph->setTextFormat(Qt::PlainText);
        glyph->setAlignment(Qt::AlignCenter);
        echoSkillStyle(glyph, AppFonts::kEchoSkillCardGlyph, unlocked ? 0.95 : 0.3);
        m_square->layout()->addWidget(glyph);
    }

    m_title->setText(QString::fromStdString(progress.def.title));
    m_line->setText(QString::fromStdString(m_face.secondLine));
    echoSkillStyle(m_title, AppFonts::kBold13, unlocked ? 1.0 : 0.55);
    echoSkillStyle(m_line, AppFonts::kRegular11, unlocked ? 0.6 : 0.38);

    const QColor markInk = echoSkillInk(0.45);
    // Drops the text or pixmap of the previous state, because the none case below sets nothing
    // itself.
    m_mark->clear();
    switch (m_face.mark) {
        case EchoSkillCardMark::count:
            m_mark->setText(QString::fromStdString(m_face.markText));
            m_mark->setStyleSheet(
                QString("color: %1; %2")
                    .arg(AppColors::css(QColor::fromRgb(AppColors::kEchoCyan)), AppFonts::kBold12.css()));
            break;
        case EchoSkillCardMark::clock:
            m_mark->setPixmap(glyphIcon(echo_icons::clock(), markInk).pixmap(kEchoSkillMarkIcon, kEchoSkillMarkIcon));
            break;
        case EchoSkillCardMark::lock:
            m_mark->setPixmap(glyphIcon(echo_icons::lock(), markInk).pixmap(kEchoSkillMarkIcon, kEchoSkillMarkIcon));
            break;
        case EchoSkillCardMark::none:
            break;
    }
    // A hidden mark takes no room in the row, so the texts can use the full width.
    m_mark->setVisible(m_face.mark != EchoSkillCardMark::none);

    // The effect is created only when the card is dimmed. Setting a new one, or null, makes Qt
    // delete the effect installed before, so repeated calls do not pile up.
    if (m_face.opacity < 1.0) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(m_face.opacity);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
    // The button stays enabled even when it is not tappable, so it still emits clicked; cursor and
    // focus only signal the state, and showDetail makes the actual decision.
    setCursor(m_face.tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_face.tappable ? Qt::StrongFocus : Qt::NoFocus);
    // The texts live in child labels and the button's own text is unset, so screen readers need
    // this name.
    setAccessibleName(QString::fromStdString(progress.def.title + " · " + m_face.secondLine));
    // The background and border depend on m_face and m_progress, which changed without Qt knowing,
    // so a repaint has to be requested.
    update();
}

void EchoSkillCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel centres the 1 px border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, AppRadii::kCorner12, AppRadii::kCorner12);
    const bool unlocked = m_face.look == EchoSkillCardLook::unlocked;
    painter.fillPath(shape, echoSkillInk(unlocked ? 0.07 : 0.03));
    const QColor border = echoFoundBorderColor(unlocked, m_progress.sampleTrait, QColor::fromRgb(AppColors::kEchoCyan),
                                               echoSkillInk(0.1));
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

void EchoSkillCard::showDetail() {
    if (m_face.tappable) {
        // The callback is passed as a copy, so the card keeps its own and the sheet can be opened
        // again with a working preview.
        showEchoSkillDetailSheet(this, m_progress, m_onPreview);
    }
}

#include "moc_echo_skill_card.cpp"
