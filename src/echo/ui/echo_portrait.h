#pragma once

#include <cstdint>

#include <QPixmap>
#include <QWidget>

#include "echo/echo_capsule_painter.h"
#include "echo/echo_trait.h"

// A species drawn as its capsule creature, `size` high and 0.68 × size wide, with an optional crest bar at the
// top and an optional corner badge (the persona's emoji, the act cue or the glyph). The widget keeps a small
// margin around the capsule so the badge can reach past its edge; the capsule stays centred.
class EchoPortrait : public QWidget {
    Q_OBJECT

public:
    EchoPortrait(const EchoTrait& trait, double size, bool showBadge, bool showCrest, QWidget* parent = nullptr);

    // The capsule's box inside the widget.
    QRectF capsuleBox() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EchoTrait m_trait;
    EchoCapsulePainter m_painter;
    double m_size;
    bool m_showBadge;
    bool m_showCrest;
};

// The portrait of a detail sheet: a portrait with badge and crest inside a round halo of the body colour.
class EchoPortraitHero : public QWidget {
    Q_OBJECT

public:
    EchoPortraitHero(const EchoTrait& trait, double size, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_body;
    EchoPortrait* m_portrait;
};

// The round avatar of a party row: the portrait, 1.35 × size high, scaled down into a size × size circle tinted
// with the body colour.
class EchoPortraitAvatar : public QWidget {
    Q_OBJECT

public:
    EchoPortraitAvatar(const EchoTrait& trait, double size, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EchoTrait m_trait;
    EchoCapsulePainter m_painter;
    double m_size;
};

// An emoji persona's picture as a size × size badge: the packaged emoji of its destruction power, cut to a
// rounded square, or "e<id>" when the persona has no power or its image cannot be read.
class EchoEmojiPersonaThumb : public QWidget {
    Q_OBJECT

public:
    EchoEmojiPersonaThumb(std::int64_t personaId, double size, QWidget* parent = nullptr);

    // Whether the emoji image was found and is shown.
    bool showsImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t m_personaId;
    double m_size;
    QPixmap m_image;
};
