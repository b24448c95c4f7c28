#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// A reaction's emoji popping in once: over 480 ms it grows past its size and settles while it fades in, holds
// and fades out. The packaged image "assets/emoji/<file>" at 52 × 52; an empty box when it cannot be loaded.
class EmojiPopIn : public QWidget {
    Q_OBJECT

public:
    explicit EmojiPopIn(const QString& emojiFile, QWidget* parent = nullptr);

    const QString& emojiFile() const { return m_emojiFile; }
    bool hasImage() const { return !m_image.isNull(); }
    double scale() const;
    double opacity() const;
    QVariantAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emojiFile;
    QPixmap m_image;
    QVariantAnimation* m_animation;
};
