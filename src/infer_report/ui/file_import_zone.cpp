#include "infer_report/ui/file_import_zone.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "infer_report/ui/telemetry_theme.h"
#include "widgets/glyph_icon.h"

namespace {
constexpr int kZoneIconSide = 22;
}

FileImportZone::FileImportZone(QPainterPath icon, const QString& hint, std::function<void()> onBrowse,
                               std::function<void(const QStringList&)> onPaths, QWidget* parent)
    : TapControl(QAccessible::Button, parent),
      m_glyph(std::move(icon)),
      m_onBrowse(std::move(onBrowse)),
      m_onPaths(std::move(onPaths)),
      m_icon(new QLabel),
      m_label(new QLabel),
      m_hint(new QLabel(hint)) {
    setAcceptDrops(true);
    setAccessibleDescription(hint);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(AppFonts::kTelemetryBody.applyTo(m_label->font()));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(AppFonts::kTelemetrySmall.applyTo(m_hint->font()));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_label);
    lines->addWidget(m_hint);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    showEnabled();
}

void FileImportZone::setZone(bool enabled, const QString& label) {
    m_label->setText(label);
    setAccessibleName(label);
    if (enabled != m_enabled) {
        m_enabled = enabled;
        showEnabled();
    }
}

QString FileImportZone::label() const {
    return m_label->text();
}

QStringList FileImportZone::droppedPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) {
            paths << path;
        }
    }
    return paths;
}

void FileImportZone::showEnabled() {
    const QColor dim = QColor::fromRgba(AppColors::kChatFaint);
    const QColor icon = m_enabled ? QColor::fromRgba(AppColors::kTelemetryAmber) : dim;
    m_icon->setPixmap(glyphIcon(m_glyph, icon).pixmap(kZoneIconSide, kZoneIconSide));
    m_label->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(m_enabled ? QColor::fromRgba(AppColors::kWhite) : dim)));
    m_hint->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(m_enabled ? QColor::fromRgba(AppColors::kTelemetryDim) : dim)));
    setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_enabled ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void FileImportZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb border = m_enabled ? AppColors::kTelemetryBorder : AppColors::kChatHairline;
    painter.setPen(QPen(QColor::fromRgba(border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kTelemetryZone,
                            AppRadii::kTelemetryZone);
}

void FileImportZone::press() {
    if (m_enabled) {
        m_onBrowse();
    }
}

void FileImportZone::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
    }
}

void FileImportZone::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

void FileImportZone::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void FileImportZone::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    if (!m_enabled) {
        return;
    }
    const QStringList paths = droppedPaths(event->mimeData()->urls());
    if (!paths.isEmpty()) {
        m_onPaths(paths);
    }
}
