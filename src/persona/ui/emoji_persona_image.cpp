/*
 * Finds a persona's packaged image through the application-wide pixmap cache, keyed by file path,
 * and draws it fitted into a box, with a glyph in its place when there is none.
 */
#include "persona/ui/emoji_persona_image.h"

#include <algorithm>

#include <QPainter>
#include <QPixmapCache>

#include "app/packaged_assets.h"
#include "base/app_palette.h"
#include "persona/emoji_catalog.h"
#include "persona/ui/emoji_persona_icons.h"
#include "widgets/glyph_icon.h"

QPixmap emojiPersonaImage(const EmojiPersona& persona) {
    QPixmap image;
    const QString file = packaged_assets::path(persona.assetPath());
    // A cache hit fills the image and ends the chain before the file is read. A failed load is not
    // cached, so the next call tries the file again.
    if (!file.isEmpty() && !QPixmapCache::find(file, &image) && image.load(file)) {
        QPixmapCache::insert(file, image);
    }
    return image;
}

void drawEmojiPersonaImage(QPainter& painter, const QRectF& box, const EmojiPersona& persona) {
    const QPixmap image = emojiPersonaImage(persona);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) {
        // A 200 × 100 image in a 96 × 96 box becomes 96 × 48, with 24 px free above and below.
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), image,
                           QRectF(image.rect()));
    } else {
        // Half the shorter side keeps the glyph square in an oblong box: 60 × 80 gives 30 × 30.
        const double side = std::min(box.width(), box.height()) / 2;
        const QRect glyph(QPoint(0, 0), QSize(qRound(side), qRound(side)));
        glyphIcon(emoji_persona_icons::emojiFace(), AppColors::withAlpha(AppColors::kWhite, 0.38))
            .paint(&painter, glyph.translated((box.center() - glyph.center()).toPoint()));
    }
    painter.restore();
}
