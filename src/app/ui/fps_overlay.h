#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include "engine/edge_failure_log.h"

class DevToolsStore;

// The frame rate of the engine of the nearest engine scope, as "<n> FPS", while the developer FPS switch is on;
// an empty box of zero size while it is off. It polls once a frame only while the switch is on and it is shown,
// and repaints only when the rate moved by half a frame per second or more.
class FpsOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFrameIntervalMs = 16;
    static constexpr double kMinChange = 0.5;

    explicit FpsOverlay(DevToolsStore& devTools, QWidget* parent = nullptr);
    explicit FpsOverlay(QWidget* parent = nullptr);

    // The line shown; empty while the switch is off.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onOverlayToggle();
    void syncTicker();
    void pollFps();
    bool switchedOn() const;
    QString line() const;
    QFont lineFont() const;

    DevToolsStore& m_devTools;
    double m_shownFps = 0;
    QTimer m_ticker{this};
    EdgeFailureLog m_pollFailures;
};
