#pragma once

#include <functional>

#include <QFuture>
#include <QWidget>

#include "echo/echo_trait.h"

class QVariantAnimation;
struct EchoMagnetFrame;

// The absorb effect: a full-window layer that runs once (900 ms) from its creation, then calls onDone. It lies
// above the window's other children, follows the window's size and lets every pointer event through to what
// lies below. Its accessible name and description carry the caption and the codex line it draws.
class EchoMagnetAbsorbOverlay : public QWidget {
    Q_OBJECT

public:
    EchoMagnetAbsorbOverlay(const EchoTrait& trait, bool isNew, std::function<void()> onDone, QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintRing(QPainter& painter, const EchoMagnetFrame& frame) const;
    void paintGlyphGroup(QPainter& painter, const EchoMagnetFrame& frame) const;

    EchoTrait m_trait;
    bool m_isNew;
    std::function<void()> m_onDone;
    QVariantAnimation* m_ctrl;
};

// Plays the absorb sound and the effect above the context's window; completes when the effect has been
// removed (also when the window goes away first). Completes at once, showing nothing, when the context is no
// longer mounted.
QFuture<void> showEchoMagnetAbsorbFX(QWidget* context, const EchoTrait& trait, bool isNew);
