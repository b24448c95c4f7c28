#pragma once

#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QPixmap>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

class QLabel;

// One emoji destruction power of the powers tab: the emoji's image with a "FIND" tag at its top right while the
// emoji is not found, and the power's title under it. Every card reacts to a tap.
class EchoEmojiPowerCard : public QAbstractButton {
    Q_OBJECT

public:
    EchoEmojiPowerCard(const EmojiDestructionPower& power, bool found, const std::optional<EchoTrait>& sample,
                       std::function<void()> onTap, QWidget* parent = nullptr);

    const EmojiDestructionPower& power() const { return m_power; }
    bool found() const { return m_found; }
    // The border: the sample's hue or the cyan accent when found, violet otherwise.
    QColor borderColor() const { return m_border; }
    bool showsImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect imageBox() const;

    EmojiDestructionPower m_power;
    bool m_found;
    QColor m_border;
    QPixmap m_image;
    QLabel* m_title;
};
