/*
 * Shows one project entry as a card that acts as a button, with a separate delete button inside
 * it. Whether the entry has an id is settled in the constructor and decides if the row can be
 * pressed, takes focus and has its delete click connected. Mouse releases go through the same
 * press() as other callers, so the id check sits in one place. The open mark is fixed at
 * construction.
 */
#include "infer_report/ui/telemetry_project_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "infer_report/ui/telemetry_card_paint.h"
#include "infer_report/ui/telemetry_glyphs.h"
#include "infer_report/ui/telemetry_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/plain_label.h"

namespace {
constexpr int kRowIconSide = 20;
}

TelemetryProjectRow::TelemetryProjectRow(const telemetry_status::ProjectEntry& entry, bool open,
                                         std::function<void()> onOpen, std::function<void()> onDelete, QWidget* parent)
    : TapControl(QAccessible::Button, parent), m_hasId(!entry.id.isEmpty()), m_onOpen(std::move(onOpen)) {
    setAccessibleName(entry.title);
    // Repeats the visible second line, since the row is announced as one button.
    setAccessibleDescription(entry.id + QStringLiteral(" · ") + entry.state);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 4, 8);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(entry.title, AppFonts::kRegular14, QColor::fromRgba(AppColors::kWhite), this));
    texts->addWidget(plainLabel(entry.id + QStringLiteral(" · ") + entry.state, AppFonts::kRegular12,
                                QColor::fromRgba(AppColors::kTelemetryDim), this));
    row->addLayout(texts, 1);
    m_check = new QLabel(this);
    m_check->setPixmap(
        glyphIcon(app_glyphs::check(), QColor::fromRgba(AppColors::kTelemetryOk)).pixmap(kRowIconSide, kRowIconSide));
    m_check->setVisible(open);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    m_delete = new QToolButton(this);
    m_delete->setIcon(glyphIcon(telemetry_glyphs::trash(), QColor::fromRgba(AppColors::kTelemetryError)));
    m_delete->setIconSize(QSize(kRowIconSide, kRowIconSide));
    m_delete->setToolTip(QStringLiteral("Delete submission"));
    m_delete->setAccessibleName(QStringLiteral("Delete submission"));
    m_delete->setAutoRaise(true);
    // Without an id the delete click stays unconnected, the pointer stays an arrow and the row is
    // left out of the tab order.
    if (m_hasId) {
        connect(m_delete, &QToolButton::clicked, this, std::move(onDelete));
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
}

// isHidden() reads the label's own flag. isVisible() would also be false while the row or its page
// is not on screen, even for the open project.
bool TelemetryProjectRow::markedOpen() const {
    return !m_check->isHidden();
}

// The callback is called without a null test, so a row with an id must be given a non-empty
// onOpen.
void TelemetryProjectRow::press() {
    if (m_hasId) {
        m_onOpen();
    }
}

// A left press dragged off the row and released outside does not open the project. Clicks on the
// delete button are handled by that button and do not reach this handler.
void TelemetryProjectRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
    }
}

void TelemetryProjectRow::paintEvent(QPaintEvent*) {
    paintTelemetryCard(this);
}

#include "moc_telemetry_project_row.cpp"
