/*
 * Fills a drop zone with a centred upload icon and a line of text, and recolours both when the
 * zone is switched on or off. Taps and drops go to the base class, which gets both actions from
 * the constructor.
 */
#include "chat/ui/docs_drop_zone.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>

#include "chat/chat_folder_rules.h"
#include "chat/ui/chat_theme.h"
#include "lan/ui/lan_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {
constexpr int kIconSide = 22;
}

DocsDropZone::DocsDropZone(bool enabled, std::function<void()> tap, std::function<void(const QStringList&)> dropped,
                           QWidget* parent)
    : DropZone(enabled, std::move(tap), std::move(dropped), parent), m_icon(new QLabel), m_text(new QLabel) {
    m_text->setFont(AppFonts::kRegular12.applyTo(m_text->font()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 18, 16, 18);
    row->setSpacing(10);
    // Equal stretches at both ends keep the icon and text in the middle.
    row->addStretch(1);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    row->addStretch(1);
    // Called here because a virtual call from the base constructor could not reach this override,
    // and the labels must exist first.
    showEnabled();
}

void DocsDropZone::showEnabled() {
    const bool enabled = zoneEnabled();
    const QColor ink = enabled ? QColor::fromRgba(AppColors::kChatAmber) : QColor::fromRgba(AppColors::kChatFaint);
    m_icon->setPixmap(glyphIcon(app_glyphs::upload(), ink).pixmap(kIconSide, kIconSide));
    m_text->setText(chat_folder::dropZoneText(enabled));
    m_text->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(AppColors::css(QColor::fromRgba(enabled ? AppColors::kChatMuted : AppColors::kChatFaint))));
    // Taken from the label, so assistive tools read the same words the zone shows.
    setAccessibleName(m_text->text());
    DropZone::showEnabled();
}

QString DocsDropZone::text() const {
    return m_text->text();
}

QRgb DocsDropZone::outline() const {
    return AppColors::kChatHairline;
}

int DocsDropZone::outlineRadius() const {
    return AppRadii::kCorner14;
}

#include "moc_docs_drop_zone.cpp"
