/*
 * Holds the drawing helpers shared by painted vote rows and the tally bar. Each one that draws
 * saves and restores the painter, so the caller's pen, brush and hints survive the call.
 */
#include "swarm/ui/swarm_vote_look.h"

#include <QPainter>
#include <QPixmapCache>

#include "app/packaged_assets.h"
#include "swarm/ui/swarm_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace swarm_vote_look {

QColor voteColour(const QString& word, double otherOpacity) {
    const QString lower = word.toLower();
    if (lower == QLatin1String("yes")) {
        return QColor::fromRgb(AppColors::kSwarmYes);
    }
    if (lower == QLatin1String("no")) {
        return QColor::fromRgb(AppColors::kSwarmNo);
    }
    if (lower == QLatin1String("maybe")) {
        return QColor::fromRgb(AppColors::kSwarmMaybe);
    }
    return AppColors::withAlpha(AppColors::kWhite, otherOpacity);
}

void drawVoterAvatar(QPainter& painter, const QRectF& box, const QString& emojiAsset, bool hasAsset) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (hasAsset) {
        QPixmap image;
        const QString file = packaged_assets::path(emojiAsset);
        // The file path is the cache key, as in the chip painter, so both share one loaded image.
        // The file is read only after a cache miss, and only a successful load is stored.
        if (!file.isEmpty() && !QPixmapCache::find(file, &image) && image.load(file)) {
            QPixmapCache::insert(file, image);
        }
        if (!image.isNull()) {
            // Scales up or down without distortion: a 40 × 20 image in a 20 × 20 box becomes 20 ×
            // 10, centred.
            const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawPixmap(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), image,
                               QRectF(image.rect()));
        }
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withAlpha(AppColors::kSwarmViolet, 0.22));
        painter.drawEllipse(box);
        // A fifth is cut from each side, so a box 20 wide leaves 12 for the person.
        const QRectF glyph =
            box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2);
        glyphIcon(app_glyphs::person(), QColor::fromRgb(AppColors::kSwarmViolet)).paint(&painter, glyph.toRect());
    }
    painter.restore();
}

void drawActivityArc(QPainter& painter, const QRectF& box, const QColor& ink, int angle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // minus makes a growing angle turn clockwise, and the span of 270 leaves a quarter open. The
    // inset of 1 is half the pen's width and keeps the stroke in the box.
    painter.drawArc(box.adjusted(1, 1, -1, -1), -angle * 16, 270 * 16);
    painter.restore();
}

}  // namespace swarm_vote_look
