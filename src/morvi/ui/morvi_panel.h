#pragma once

#include <cstdint>

#include <QTimer>
#include <QWidget>

#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_state.h"

class MorviCanvasView;
class MorviConsolePanel;
class MorviScrubber;
class QLabel;
class QStackedWidget;

// The feed page's HUD, following the hub's states: the status line (at most two lines), the time scrubber while
// the run's window is open, the layout on its canvas (or the placeholder) and the console. A state only replaces
// the latest one; a 16 ms single-shot timer, started by the first state after a rebuild, rebuilds once for all
// that arrived, so a flood costs one status, one layout fold and one canvas update per tick.
class MorviPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRebuildDelayMs = 16;

    explicit MorviPanel(QWidget* parent = nullptr);

    const MorviState& state() const { return m_state; }
    QString status() const;
    // Whether the canvas shows a layout (else the placeholder does).
    bool showsLayout() const;
    QString placeholder() const;

    MorviScrubber& scrubber() const { return *m_scrubber; }
    MorviCanvasView& canvas() const { return *m_canvas; }
    MorviConsolePanel& console() const { return *m_console; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCanvasArea();
    void onState(const MorviState& state);
    void onBindFailed(MorviBindFailure failure, std::uint16_t port);
    void rebuild();

    MorviState m_state;
    bool m_received = false;
    // Said in the status line and the canvas until a state arrives: why the socket could not be bound.
    QString m_bindFailure;
    MorviLayoutHold m_hold;
    QTimer m_rebuildTimer;

    QLabel* m_status;
    MorviScrubber* m_scrubber;
    QWidget* m_canvasBox = nullptr;
    QStackedWidget* m_canvasArea = nullptr;
    QLabel* m_placeholder = nullptr;
    MorviCanvasView* m_canvas = nullptr;
    MorviConsolePanel* m_console;
};
