#include "chat/ui/docs_drop_zone.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "chat/chat_folder_rules.h"
#include "chat/ui/chat_theme.h"
#include "lan/ui/lan_theme.h"
#include "widgets/chat_glyphs.h"
#include "widgets/common_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {
constexpr int kIconSide = 22;
}

DocsDropZone::DocsDropZone(bool enabled, std::function<void()> tap, std::function<void(const QStringList&)> dropped,
                           QWidget* parent)
    : TapControl(QAccessible::Button, parent),
      m_enabled(enabled),
      m_tap(std::move(tap)),
      m_dropped(std::move(dropped)),
      m_icon(new QLabel),
      m_text(new QLabel) {
    setAcceptDrops(true);
    m_text->setFont(AppFonts::kChatSmall.applyTo(m_text->font()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 18, 16, 18);
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    row->addStretch(1);
    showEnabled();
}

void DocsDropZone::setZoneEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        showEnabled();
    }
}

void DocsDropZone::showEnabled() {
    const bool enabled = m_enabled;
    const QColor ink = enabled ? QColor::fromRgba(AppColors::kChatAmber) : QColor::fromRgba(AppColors::kChatFaint);
    m_icon->setPixmap(glyphIcon(common_glyphs::upload(), ink).pixmap(kIconSide, kIconSide));
    m_text->setText(chat_folder::dropZoneText(enabled));
    m_text->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(AppColors::css(QColor::fromRgba(enabled ? AppColors::kChatMuted : AppColors::kChatFaint))));
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleName(m_text->text());
}

QString DocsDropZone::text() const {
    return m_text->text();
}

void DocsDropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(AppColors::kChatHairline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kChatDropZone,
                            AppRadii::kChatDropZone);
}

void DocsDropZone::press() {
    if (m_enabled) {
        m_tap();
    }
}

void DocsDropZone::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
    }
}

void DocsDropZone::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

void DocsDropZone::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void DocsDropZone::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    if (!m_enabled) {
        return;
    }
    const QStringList paths = chat_folder::droppedPaths(event->mimeData()->urls());
    if (!paths.isEmpty()) {
        m_dropped(paths);
    }
}
