/*
 * Builds the header band above a conversation and forwards its clicks as signals. The constructor
 * does the layout in one pass from the given content: face and titles in the first row, then the
 * backend picker, then the statistics chips. Flags derived from the inputs decide whether there is
 * a picker, where it sits and whether it reacts. Content is read only during construction, so
 * showing a different state takes a new widget.
 */
#include "ai/ui/chat_chrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ai/ui/chat_stats_row.h"
#include "ai/ui/inference_backend_segmented.h"
#include "app/packaged_assets.h"
#include "widgets/app_theme.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_icon.h"

namespace {

// Side of the square face button in pixels. Images use kFace - 2 = 38, which leaves one pixel on
// each side for the border.
constexpr int kFace = 40;

// Replaces the colour's own alpha and returns "#AARRGGBB" for use in a style sheet; an alpha of
// 0.35 gives 59 as the first two digits.
QString rgba(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(static_cast<float>(alpha));
    return color.name(QColor::HexArgb);
}

// Returns a null pixmap when the image cannot be loaded, which the constructor tests before
// setting an icon.
QPixmap roundedImage(const QString& path, int side, int radius) {
    const QPixmap source(packaged_assets::path(path));
    if (source.isNull()) {
        return {};
    }
    QPixmap out(side, side);
    // A new pixmap has undefined content, and the clip keeps the image out of the corners, so they
    // must be cleared first.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    // Stretches the source to the square; an image that is not square loses its proportions.
    painter.drawPixmap(QRect(0, 0, side, side), source);
    return out;
}

// A smiling face with a plus at its top right, for a chat without a persona.
QPainterPath addReactionGlyph() {
    QPainterPath face;
    face.addEllipse(QPointF(11, 13), 8, 8);
    QPainterPath ring = glyphStroke(face, 1.8);
    QPainterPath smile;
    smile.moveTo(7.5, 15);
    smile.quadTo(11, 18.5, 14.5, 15);
    ring.addPath(glyphStroke(smile, 1.6));
    ring.addEllipse(QPointF(8.5, 11), 1.2, 1.2);
    ring.addEllipse(QPointF(13.5, 11), 1.2, 1.2);
    ring.addPath(glyphStroke(glyphLine({20, 2}, {20, 8}), 1.8));
    ring.addPath(glyphStroke(glyphLine({17, 5}, {23, 5}), 1.8));
    return ring;
}

}  // namespace

ChatChrome::ChatChrome(const Content& content, QWidget* parent)
    : QWidget(parent), m_face(new QToolButton(this)), m_personaLine(new ElidedLabel(this)) {
    const ChatChromeFlags flags = chat_chrome_rules::flags(content.inputs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 10);
    column->setSpacing(0);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    m_face->setFixedSize(kFace, kFace);
    m_face->setCursor(Qt::PointingHandCursor);
    m_face->setToolTip(QStringLiteral("Pick a persona"));
    m_face->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: 1px solid %1; "
                                         "border-radius: %2px; }")
                              .arg(rgba(AppColors::kChatPurple, 0.35))
                              .arg(AppRadii::kChatPersonaBox));
    const QPixmap personaImage =
        content.persona ? roundedImage(content.persona->assetPath(), kFace - 2, AppRadii::kChatPersonaImage)
                        : QPixmap();
    // Three outcomes: a loaded image is shown, a chat without a persona gets the glyph, and a
    // persona whose image did not load leaves the button without an icon.
    if (!personaImage.isNull()) {
        m_face->setIcon(QIcon(personaImage));
        m_face->setIconSize(QSize(kFace - 2, kFace - 2));
    } else if (!content.persona) {
        m_face->setIcon(glyphIcon(addReactionGlyph(), QColor(255, 255, 255, 97)));
        m_face->setIconSize(QSize(20, 20));
    }
    connect(m_face, &QToolButton::clicked, this, &ChatChrome::personaTapped);
    first->addWidget(m_face, 0, Qt::AlignTop);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // Without a title no label is made, so m_title stays null and title() returns null.
    if (content.title) {
        m_title = new ElidedLabel(this);
        // Plain text keeps markup-like characters in a title from being rendered as rich text.
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(AppFonts::kChatTitle.applyTo(m_title->font()));
        m_title->setStyleSheet(QStringLiteral("color: white;"));
        m_title->setText(*content.title);
        m_title->setMinimumWidth(0);
        // Ignored makes the layout disregard the text's width, so a long title is elided rather
        // than widening the header. The persona line below does the same.
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        titles->addWidget(m_title);
    }
    m_personaLine->setTextFormat(Qt::PlainText);
    m_personaLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (content.persona) {
        m_personaLine->setText(content.persona->name);
        m_personaLine->setFont(AppFonts::kChatPersonaName.applyTo(m_personaLine->font()));
        m_personaLine->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 54%);"));
    } else {
        m_personaLine->setText(QStringLiteral("Default assistant · tap face to pick vibe"));
        m_personaLine->setFont(AppFonts::kChatPersonaNone.applyTo(m_personaLine->font()));
        m_personaLine->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 38%);"));
    }
    titles->addWidget(m_personaLine);
    titles->addStretch(1);
    first->addLayout(titles, 1);
    column->addLayout(first);

    if (flags.hasModel) {
        // A ready model collapses the picker into the first row; until then it gets a line of its
        // own. This flag also sets the picker's compact look and the gap above the chips.
        m_pickerInFirstRow = flags.ready;
        InferenceBackendPickerOptions options;
        options.compact = m_pickerInFirstRow || content.compact;
        options.collapsed = m_pickerInFirstRow;
        options.interactive = !flags.loading;
        m_picker = new InferenceBackendSegmented(content.backend, options, this);
        // While the model loads the picker stays visible but takes no input.
        m_picker->setEnabled(!flags.loading);
        connect(m_picker, &InferenceBackendSegmented::chosen, this, &ChatChrome::backendChosen);
        if (m_pickerInFirstRow) {
            first->addWidget(m_picker, 0, Qt::AlignVCenter);
        } else {
            column->addSpacing(8);
            column->addWidget(m_picker);
        }
    }
    column->addSpacing(m_pickerInFirstRow ? 4 : 8);

    // Created without a parent: the scroll area adopts it in the compact layout, and setParent()
    // does so in the other. A new branch here must give it an owner too.
    m_stats = new ChatStatsRow(chat_chrome_rules::chips(content.inputs), content.compact);
    connect(m_stats, &ChatStatsRow::tapped, this, &ChatChrome::chipTapped);
    if (content.compact) {
        auto* scroller = new QScrollArea(this);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both scroll bars are off, so the row's own height is enough. The row has to exist before
        // this for its size hint.
        scroller->setFixedHeight(m_stats->sizeHint().height());
        scroller->setStyleSheet(QStringLiteral("background: transparent;"));
        // The area is not set to resize its widget, so the row keeps its own width and scrolls
        // sideways instead of being squeezed.
        scroller->setWidget(m_stats);
        column->addWidget(scroller);
    } else {
        m_stats->setParent(this);
        column->addWidget(m_stats);
    }
    // Takes up spare height at the bottom, which keeps the rows packed at the top.
    column->addStretch(1);
}

// Fills the band, then lays a one-pixel white line along the bottom edge at alpha 20 of 255, about
// 8 percent.
void ChatChrome::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppColors::kChatSheet));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 20));
}
