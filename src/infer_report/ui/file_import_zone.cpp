/*
 * Lays out the import box, an icon beside a label and a hint, on top of DropZone, which receives
 * the browse and paths actions. The enabled state is kept by the base class: setZone passes it on,
 * and the colours and the outline are derived from zoneEnabled(), so no second copy of it can
 * drift.
 */
#include "infer_report/ui/file_import_zone.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>

#include "infer_report/ui/telemetry_theme.h"
#include "widgets/glyph_icon.h"

namespace {
constexpr int kZoneIconSide = 22;
}

FileImportZone::FileImportZone(QPainterPath icon, const QString& hint, std::function<void()> onBrowse,
                               std::function<void(const QStringList&)> onPaths, QWidget* parent)
    : DropZone(false, std::move(onBrowse), std::move(onPaths), parent),
      m_glyph(std::move(icon)),
      m_icon(new QLabel),
      m_label(new QLabel),
      m_hint(new QLabel(hint)) {
    setAccessibleDescription(hint);
    // Plain text keeps a label that contains markup from being rendered as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(AppFonts::kRegular14.applyTo(m_label->font()));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(AppFonts::kRegular11.applyTo(m_hint->font()));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_label);
    lines->addWidget(m_hint);
    // Installing the layout on this widget makes it the parent of the labels, which were created
    // without one.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    // Gives the icon and texts their first look, so it must follow their creation. Called from the
    // constructor, it runs this class's version even if a subclass overrides it.
    showEnabled();
}

void FileImportZone::setZone(bool enabled, const QString& label) {
    m_label->setText(label);
    // Assistive tools get the same text that is displayed, so the two must change together.
    setAccessibleName(label);
    setZoneOn(enabled);
}

QString FileImportZone::label() const {
    return m_label->text();
}

void FileImportZone::showEnabled() {
    const QColor dim = QColor::fromRgba(AppColors::kChatFaint);
    const QColor icon = zoneEnabled() ? QColor::fromRgba(AppColors::kTelemetryAmber) : dim;
    // The pixmap has its colour baked in, so each change of state needs a new one; the labels only
    // need a new style sheet.
    m_icon->setPixmap(glyphIcon(m_glyph, icon).pixmap(kZoneIconSide, kZoneIconSide));
    m_label->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::css(zoneEnabled() ? QColor::fromRgba(AppColors::kWhite) : dim)));
    m_hint->setStyleSheet(QStringLiteral("color: %1;")
                              .arg(AppColors::css(zoneEnabled() ? QColor::fromRgba(AppColors::kTelemetryDim) : dim)));
    // This override replaces the base version, so the base must be called for its own part of the
    // update.
    DropZone::showEnabled();
}

QRgb FileImportZone::outline() const {
    return zoneEnabled() ? AppColors::kFaintBorder : AppColors::kChatHairline;
}

int FileImportZone::outlineRadius() const {
    return AppRadii::kCorner10;
}

#include "moc_file_import_zone.cpp"
