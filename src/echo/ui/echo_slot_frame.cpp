/*
 * Draws a round party slot in one of two ways, chosen once in the constructor from the slot's
 * state. Empty and zarniked slots set an icon, and paintEvent draws the disc, ring and icon
 * itself. A filled slot leaves the icon null and uses child widgets instead: an avatar with a ring
 * widget over it. The frame does not follow later changes of the slot, so a changed slot needs a
 * new frame.
 */
#include "echo/ui/echo_slot_frame.h"

#include <QPainter>

#include "echo/echo_party_rules.h"
#include "echo/echo_visual.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr double kSlotRingWidth = 1.5;
constexpr int kSlotIconSide = 22;

// Draws the ring above the avatar, which would otherwise cover it.
class SlotFrameRing final : public QWidget {
public:
    SlotFrameRing(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, kSlotRingWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half its width would fall outside the widget. Insetting
        // by 0.75 keeps the whole 1.5 stroke inside.
        const double inset = kSlotRingWidth / 2;
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

private:
    QColor m_colour;
};

}  // namespace

EchoSlotFrame::EchoSlotFrame(const EchoLoadoutSlot& slot, QWidget* parent) : QWidget(parent) {
    // Fixing the size also resizes the widget at once, so rect() below is already 44 × 44 when the
    // ring takes its geometry from it.
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    switch (echoSlotState(slot)) {
        case EchoSlotState::empty:
            m_ring = QColor::fromRgb(AppColors::kEchoCyan);
            m_icon = glyphIcon(echo_icons::plus(), m_ring);
            break;
        case EchoSlotState::zarniked:
            m_ring = QColor::fromRgb(AppColors::kOrangeAccent);
            m_icon = glyphIcon(echo_icons::warning(), m_ring);
            break;
        case EchoSlotState::filled: {
            // The trait is dereferenced unchecked here, so the filled state must imply that the
            // slot has one.
            m_ring = EchoVisualPalette::fromTrait(*slot.trait).accent;
            m_ring.setAlphaF(0.5f);
            // The avatar must be created before the ring: later siblings stack on top.
            auto* avatar = new EchoPortraitAvatar(*slot.trait, kSide, this);
            avatar->setObjectName("slotAvatar");
            avatar->move(0, 0);
            (new SlotFrameRing(m_ring, this))->setGeometry(rect());
            break;
        }
    }
}

void EchoSlotFrame::paintEvent(QPaintEvent*) {
    // A null icon marks the filled slot, whose children do all the drawing.
    if (m_icon.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_ring, kSlotRingWidth));
    painter.setBrush(AppColors::withAlpha(m_ring.rgb(), 0.08));
    const double inset = kSlotRingWidth / 2;
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    const QRect icon((kSide - kSlotIconSide) / 2, (kSide - kSlotIconSide) / 2, kSlotIconSide, kSlotIconSide);
    m_icon.paint(&painter, icon);
}

#include "moc_echo_slot_frame.cpp"
