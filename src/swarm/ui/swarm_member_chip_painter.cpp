/*
 * Measures and draws the voter chip from one set of constants, so the width that size() gives
 * leaves paint() exactly the room the name was measured for. closeMark() places the mark for
 * drawing and for hit tests alike, which keeps the two in step. Emoji images are kept in the
 * global QPixmapCache; nothing else outlives a call.
 */
#include "swarm/ui/swarm_member_chip_painter.h"

#include <algorithm>
#include <optional>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include "app/packaged_assets.h"
#include "swarm/swarm_live_vote.h"
#include "swarm/swarm_records.h"
#include "swarm/ui/swarm_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace swarm_member_chip {

namespace {

constexpr int kHeight = 32;
constexpr int kAvatarSide = 22;
constexpr int kLeftPadding = 5;
constexpr int kGap = 8;
constexpr int kCloseSide = 18;
constexpr int kRightPadding = 7;
constexpr int kPersonSide = 14;
// Room for the rounding between a text's advance and what elidedText() lets through.
constexpr int kNameSlack = 2;

// The result is a null pixmap when the voter has no asset, the asset has no path or the file does
// not load, and paint() then draws the badge. Only a loaded image is cached, so a file that failed
// is tried again on the next call.
QPixmap emojiImage(const SwarmMember& member) {
    QPixmap image;
    const std::optional<QString> asset = swarm_live::emojiAsset(member);
    if (!asset) {
        return image;
    }
    const QString file = packaged_assets::path(*asset);
    if (!file.isEmpty() && !QPixmapCache::find(file, &image) && image.load(file)) {
        QPixmapCache::insert(file, image);
    }
    return image;
}

// Everything but the name: 5 + 22 + 8 + 8 + 18 + 7 = 68, with one gap on each side of the name.
int fixedWidth() {
    return kLeftPadding + kAvatarSide + kGap + kGap + kCloseSide + kRightPadding;
}

}  // namespace

QFont font(const QFont& base) {
    return AppFonts::kDemiBold13.applyTo(base);
}

// A name with an advance of 60 gives 68 + 60 + 2 = 130. The floor of 68 + 24 = 92 wins over a
// smaller maxWidth, so a few letters stay readable even if the chip is then wider than asked.
QSize size(const SwarmMember& member, const QFont& base, int maxWidth) {
    const int name = QFontMetrics(font(base)).horizontalAdvance(swarm_live::shownVoterName(member)) + kNameSlack;
    return {std::min(fixedWidth() + name, std::max(maxWidth, fixedWidth() + 24)), kHeight};
}

// QRect::right() is left + width - 1, hence the + 1. In a 130 × 32 chip at the origin the mark
// starts at x = 130 - 7 - 18 = 105 and y = 15 - 9 + 1 = 7, with 7 left above and below.
QRect closeMark(const QRect& chip) {
    return {chip.right() + 1 - kRightPadding - kCloseSide, chip.center().y() - kCloseSide / 2 + 1, kCloseSide,
            kCloseSide};
}

bool hasImage(const SwarmMember& member) {
    return !emojiImage(member).isNull();
}

void paint(QPainter& painter, const QRect& chip, const SwarmMember& member, const QFont& base, bool closeLit) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath box;
    // The half-pixel inset centres the 1 wide outline on whole pixels, so it stays sharp and
    // inside the chip.
    box.addRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner16, AppRadii::kCorner16);
    painter.fillPath(box, QColor::fromRgba(AppColors::kSwarmChip));
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kSwarmViolet, 0.35), 1));
    painter.drawPath(box);

    const QRect avatar(chip.left() + kLeftPadding, chip.center().y() - kAvatarSide / 2 + 1, kAvatarSide, kAvatarSide);
    const QPixmap image = emojiImage(member);
    if (!image.isNull()) {
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(avatar.size()), Qt::KeepAspectRatio);
        const QRectF target(QRectF(avatar).center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
        painter.drawPixmap(target, image, QRectF(image.rect()));
    } else {
        QPainterPath badge;
        badge.addEllipse(QRectF(avatar));
        painter.fillPath(badge, AppColors::withAlpha(AppColors::kSwarmViolet, 0.25));
        const QRect person(0, 0, kPersonSide, kPersonSide);
        glyphIcon(app_glyphs::person(), QColor::fromRgba(AppColors::kSwarmViolet))
            .paint(&painter, person.translated(avatar.center() - person.center()));
    }

    const QRect close = closeMark(chip);
    // In the 130 wide chip this runs from 35 to 97, which is the 60 of the name plus the slack of
    // 2.
    const QRect name(avatar.right() + 1 + kGap, chip.top(), close.left() - kGap - avatar.right() - 1 - kGap,
                     chip.height());
    const QFont nameFont = font(base);
    painter.setFont(nameFont);
    painter.setPen(QColor::fromRgba(AppColors::kWhite));
    painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(nameFont).elidedText(swarm_live::shownVoterName(member), Qt::ElideRight,
                                                       std::max(0, name.width())));

    if (closeLit) {
        QPainterPath halo;
        halo.addEllipse(QRectF(close));
        painter.fillPath(halo, AppColors::withAlpha(AppColors::kWhite, 0.12));
    }
    const QRect cross(0, 0, 12, 12);
    glyphIcon(app_glyphs::close(), AppColors::withAlpha(AppColors::kWhite, closeLit ? 0.9 : 0.55))
        .paint(&painter, cross.translated(close.center() - cross.center()));
    painter.restore();
}

}  // namespace swarm_member_chip
