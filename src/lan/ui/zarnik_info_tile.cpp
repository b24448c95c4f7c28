/*
 * The value lives in the value label alone: setValue() writes its text, and both value() and the
 * copy button read it back, so what is shown, returned and copied comes from one place.
 */
#include "lan/ui/zarnik_info_tile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "lan/ui/lan_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

ZarnikInfoTile::ZarnikInfoTile(const QString& label, QWidget* parent)
    : QWidget(parent), m_value(new QLabel), m_copy(new QToolButton) {
    auto* caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    // One width for the captions lines up the values of tiles stacked in a column.
    caption->setFixedWidth(kLabelWidth);
    caption->setFont(AppFonts::kRegular12.applyTo(caption->font()));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatMuted))));

    m_value->setObjectName("tileValue");
    m_value->setTextFormat(Qt::PlainText);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setWordWrap(true);
    m_value->setFont(AppFonts::kMedium14.applyTo(m_value->font()));
    m_value->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kWhite))));

    m_copy->setIcon(glyphIcon(app_glyphs::copy(), QColor::fromRgba(AppColors::kChatMuted)));
    m_copy->setIconSize({16, 16});
    m_copy->setToolTip(QStringLiteral("Copy"));
    m_copy->setAutoRaise(true);
    m_copy->setCursor(Qt::PointingHandCursor);
    // The text is read at the time of the click, so the copy has the latest value set.
    connect(m_copy, &QToolButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_value->text()); });

    // The labels and the button are created without a parent; adding them to this layout makes
    // them children of the tile, which then deletes them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    // The value takes the spare width and wraps within it, which keeps the copy button at the
    // right edge.
    row->addWidget(m_value, 1, Qt::AlignVCenter);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
}

void ZarnikInfoTile::setValue(const QString& value) {
    m_value->setText(value);
}

QString ZarnikInfoTile::value() const {
    return m_value->text();
}

#include "moc_zarnik_info_tile.cpp"
