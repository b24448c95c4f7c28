#pragma once

#include <QWidget>

#include "persona/emoji_catalog.h"

class QLabel;

// A persona shown large: its image in a violet-rimmed, softly glowing circle, its name and a hint under it, all
// centred; only as tall as its content.
class EmojiPersonaPreview : public QWidget {
    Q_OBJECT

public:
    // `persona` must not be null.
    EmojiPersonaPreview(EmojiPersonaRef persona, const QString& hint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF circle() const;

    EmojiPersonaRef m_persona;
};
