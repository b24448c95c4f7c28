/*
 * Frames a sheet's content with rounded top corners and a handle, and turns drags, flings and
 * Escape into closing the route. A press records the resting position, moves shift or resize the
 * sheet against it, and the release either closes it or settles it. With an extent the drag
 * changes the height; without one it only slides the sheet down.
 */
#include "widgets/bottom_sheet_frame.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"

namespace {

constexpr int kHandleArea = 22;
constexpr double kFlingVelocity = 1.2;  // pixels per ms

}  // namespace

BottomSheetFrame::BottomSheetFrame(QWidget* content, QColor background, int topCornerRadius, bool showDragHandle,
                                   bool dismissible, QWidget* parent)
    : QWidget(parent),
      m_content(content),
      m_background(background),
      m_radius(topCornerRadius),
      m_showHandle(showDragHandle),
      m_dismissible(dismissible) {
    setObjectName("bottomSheet");
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the content clear of the handle, or of part of the rounded corners when
    // there is no handle.
    layout->setContentsMargins(0, handleHeight(), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void BottomSheetFrame::setDraggableExtent(const BottomSheetExtent& extent) {
    m_extent = extent;
    setProperty(AppNavigator::kSheetHeightFraction, extent.initial);
}

int BottomSheetFrame::windowHeight() const {
    // The parent is the navigator once the route is pushed, and its height counts as the window's.
    return parentWidget() != nullptr ? parentWidget()->height() : height();
}

bool BottomSheetFrame::resizeTo(int dragged) {
    const int window = windowHeight();
    // Needs an extent and the resting height from a press. In a window of 800 with extent
    // 0.25..0.75 and a resting height of 400, dragging 250 down wants 150: the height stays at
    // 200, the top moves to 650 and the result is true. Dragging 400 up wants 800 and stops at
    // 600.
    const int wanted = m_restHeight - dragged;
    const int lowest = static_cast<int>(window * m_extent->min);
    const int tallest = static_cast<int>(window * m_extent->max);
    // Below the smallest height the sheet slides down at that height.
    const int h = std::clamp(wanted, lowest, std::max(lowest, tallest));
    setGeometry(x(), window - std::min(h, wanted), width(), h);
    return wanted < lowest;
}

int BottomSheetFrame::handleHeight() const {
    return m_showHandle ? kHandleArea : m_radius / 2;
}

bool BottomSheetFrame::hasHeightForWidth() const {
    return true;
}

int BottomSheetFrame::heightForWidth(int width) const {
    // Wrapped text and similar content changes height with width, so its own answer comes before
    // the plain size hint.
    const int contentHeight =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    return handleHeight() + contentHeight;
}

QSize BottomSheetFrame::sizeHint() const {
    const QSize hint = m_content->sizeHint();
    return {hint.width(), hint.height() + handleHeight()};
}

void BottomSheetFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + m_radius);
    path.quadTo(r.left(), r.top(), r.left() + m_radius, r.top());
    path.lineTo(r.right() + 1 - m_radius, r.top());
    path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + m_radius);
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    painter.fillPath(path, m_background);
    if (m_showHandle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withAlpha(AppColors::kWhite, 0.27));
        painter.drawRoundedRect(QRectF(r.center().x() - 16, 9, 32, 4), 2, 2);
    }
}

void BottomSheetFrame::mousePressEvent(QMouseEvent* event) {
    // A sheet that may not be dismissed cannot be dragged at all, so even with an extent it keeps
    // its height.
    if (!m_dismissible || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Global coordinates are used because the sheet moves under the pointer, which would distort
    // local ones.
    m_pressGlobalY = static_cast<int>(event->globalPosition().y());
    m_restY = y();
    m_restHeight = height();
    m_lastY = m_pressGlobalY;
    m_lastMoveMs = event->timestamp();
    m_velocity = 0;
    event->accept();
}

void BottomSheetFrame::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int globalY = static_cast<int>(event->globalPosition().y());
    // The speed comes from the events' own timestamps, not from when they are handled.
    const quint64 now = event->timestamp();
    // Events with equal timestamps keep the previous speed, which avoids dividing by zero. A
    // positive speed means downwards.
    if (now > m_lastMoveMs) {
        m_velocity = static_cast<double>(globalY - m_lastY) / static_cast<double>(now - m_lastMoveMs);
    }
    m_lastY = globalY;
    m_lastMoveMs = now;
    if (m_extent) {
        resizeTo(globalY - m_pressGlobalY);
        return;
    }
    // Without an extent the sheet cannot be pulled above its resting place.
    move(x(), m_restY + std::max(0, globalY - m_pressGlobalY));
}

void BottomSheetFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (m_extent) {
        // Where the last move left the drag.
        const int dragged = m_lastY - m_pressGlobalY;
        // Closes when the drag ended below the smallest height or with a fast downward move: 18
        // pixels in 10 ms is 1.8 and closes, 30 in 40 ms is 0.75 and does not.
        if (resizeTo(dragged) || (dragged > 0 && m_velocity > kFlingVelocity)) {
            closeRoute(this);
        } else {
            // Stores the new height as a part of the window's, so 450 of 900 becomes 0.5 and
            // replaces the initial fraction.
            setProperty(AppNavigator::kSheetHeightFraction,
                        static_cast<double>(height()) / static_cast<double>(std::max(1, windowHeight())));
        }
        return;
    }
    const int dragged = y() - m_restY;
    // A slow drag must pass a third of the height: a sheet of 300 closes at 101 pixels and returns
    // to its place at 100.
    if (dragged > height() / 3 || (dragged > 0 && m_velocity > kFlingVelocity)) {
        closeRoute(this);
    } else {
        move(x(), m_restY);
    }
}

bool BottomSheetFrame::focusNextPrevChild(bool next) {
    // The focus stays inside the sheet, so its keys (Escape) keep reaching it: Tab cycles through the sheet's
    // controls, and a focused control that hides or turns disabled hands the focus to the next one here, or to
    // the sheet itself, never to the page below.
    QWidget* const from = QApplication::focusWidget();
    // Focus that is outside the sheet is not held here and follows Qt's usual order.
    if (from == nullptr || (from != this && !isAncestorOf(from))) {
        return QWidget::focusNextPrevChild(next);
    }
    // The focus chain is a ring through the whole window, so widgets outside the sheet are skipped
    // and the walk ends on coming back to its start.
    for (QWidget* candidate = next ? from->nextInFocusChain() : from->previousInFocusChain();
         candidate != nullptr && candidate != from;
         candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
        if (isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus) != 0) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // No other control can take the focus, so the sheet itself does; returning true stops Qt from
    // looking further.
    setFocus(Qt::OtherFocusReason);
    return true;
}

void BottomSheetFrame::keyPressEvent(QKeyEvent* event) {
    // When the sheet is not dismissible, Escape is handled like any other key by the base class.
    if (event->key() == Qt::Key_Escape && m_dismissible) {
        closeRoute(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_bottom_sheet_frame.cpp"
