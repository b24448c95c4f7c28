/*
 * Shows a persona as a button whose background and face are painted by hand, while the title, hint
 * and "Test" are child widgets in a layout. The constructor builds the children and fixes the pick
 * action; setPersona then fills in everything that depends on the persona and can be called again
 * to swap it. The full title is kept in m_title, and the label holds only the part that fits its
 * present width.
 */
#include "persona/ui/emoji_persona_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "persona/emoji_persona_picker_rules.h"
#include "persona/ui/emoji_persona_icons.h"
#include "persona/ui/emoji_persona_image.h"
#include "persona/ui/persona_theme.h"
#include "widgets/glyph_icon.h"

namespace rules = emoji_persona_picker_rules;

namespace {

constexpr int kPadding = 12;
constexpr int kFaceSide = 56;
constexpr int kRobotSide = 28;
constexpr double kFaceBorderOpacity = 0.35;

}  // namespace

EmojiPersonaChip::EmojiPersonaChip(EmojiPersonaRef persona, std::function<void()> onPick,
                                   std::function<void()> onPreview, QWidget* parent)
    : QAbstractButton(parent), m_titleLabel(new QLabel), m_hint(new QLabel), m_test(new QPushButton(tr("Test"))) {
    setObjectName("personaChip");
    setCursor(Qt::PointingHandCursor);
    // Makes the chip repaint when the pointer enters or leaves, which the hover tint in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_titleLabel->setObjectName("chipTitle");
    // Plain text keeps a name with markup characters from being rendered as rich text.
    m_titleLabel->setTextFormat(Qt::PlainText);
    // With the width hint ignored, a long name is cut instead of widening the chip.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_titleLabel->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(QColor::fromRgba(AppColors::kWhite)), AppFonts::kDemiBold15.css()));
    m_hint->setObjectName("chipHint");
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_hint->setStyleSheet(
        QString("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.54)), AppFonts::kRegular12.css()));
    // Clicks on the texts reach the chip.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One line, cut with an ellipsis to the width it is given.
    m_titleLabel->installEventFilter(this);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_test->setObjectName("chipTest");
    m_test->setProperty("buttonRole", "text");
    m_test->setCursor(Qt::PointingHandCursor);
    // The action is looked up at click time, so the button runs whichever one setPersona stored
    // last.
    connect(m_test, &QPushButton::clicked, this, [this] {
        if (m_onPreview) {
            m_onPreview();
        }
    });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_hint);
    texts->addStretch(1);
    auto* row = new QHBoxLayout(this);
    // The left margin, 12 + 56 + 12 = 80, keeps the texts clear of the face, which is painted and
    // so unknown to the layout.
    row->setContentsMargins(kPadding + kFaceSide + kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(8);
    row->addLayout(texts, 1);
    row->addWidget(m_test);
    setMinimumHeight(kFaceSide + 2 * kPadding);

    connect(this, &QAbstractButton::clicked, this, [pick = std::move(onPick)] {
        if (pick) {
            pick();
        }
    });
    // Comes after the layout has given "Test" its parent: showing a button without a parent would
    // open it as a window of its own.
    setPersona(std::move(persona), std::move(onPreview));
}

void EmojiPersonaChip::setPersona(EmojiPersonaRef persona, std::function<void()> onPreview) {
    m_persona = std::move(persona);
    m_onPreview = std::move(onPreview);
    m_title = rules::chipTitle(m_persona.get());
    m_hint->setText(rules::chipHint(m_persona.get()));
    setAccessibleName(m_title);
    m_test->setVisible(static_cast<bool>(m_onPreview));
    showTitle();
    update();
}

QRect EmojiPersonaChip::faceBox() const {
    // Centred vertically: at the minimum height of 80 the top is (80 - 56) / 2 = 12, the same as
    // the left padding.
    return {kPadding, (height() - kFaceSide) / 2, kFaceSide, kFaceSide};
}

void EmojiPersonaChip::showTitle() {
    // Cuts from the full title, not from the label's present text, so a wider label gets its
    // letters back.
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, m_titleLabel->width()));
}

bool EmojiPersonaChip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_titleLabel && event->type() == QEvent::Resize) {
        // The label gets its real width only from the layout, after setPersona has run, so the
        // title is cut again on each resize. The event itself is passed on.
        showTitle();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void EmojiPersonaChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), AppRadii::kCorner16, AppRadii::kCorner16);
    painter.fillPath(box, QColor::fromRgba(AppColors::kChatSheet));
    if (isDown() || underMouse()) {
        painter.fillPath(box, AppColors::withAlpha(AppColors::kWhite, 0.04));
    }

    const QRectF face = QRectF(faceBox()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_persona) {
        // The image is clipped 1 px inside the frame, with a smaller corner radius, so it stays
        // within the rounded border.
        QPainterPath clip;
        clip.addRoundedRect(face.adjusted(1, 1, -1, -1), AppRadii::kCorner12, AppRadii::kCorner12);
        painter.save();
        painter.setClipPath(clip);
        drawEmojiPersonaImage(painter, face, *m_persona);
        // Lifts the clip, which would otherwise cut off the frame drawn below.
        painter.restore();
    } else {
        const QRect robot(QPoint(0, 0), QSize(kRobotSide, kRobotSide));
        // Moves the robot's centre onto the face's: at height 80 the centres are 13 and 39, so it
        // shifts by 26 and has 14 px free on each side.
        glyphIcon(emoji_persona_icons::robot(), AppColors::withAlpha(AppColors::kWhite, 0.38))
            .paint(&painter, robot.translated(faceBox().center() - robot.center()));
    }
    QPainterPath frame;
    frame.addRoundedRect(face, AppRadii::kCorner14, AppRadii::kCorner14);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kChatPurple, kFaceBorderOpacity), 1));
    painter.drawPath(frame);
}

#include "moc_emoji_persona_chip.cpp"
