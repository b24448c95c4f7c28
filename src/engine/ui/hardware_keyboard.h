#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QObject>

class QKeyEvent;

// The application's keyboard as a whole: which keys are held down, and handlers that see every key press and
// release of the application before the widget it is sent to, whichever widget has the focus. One per process,
// made on first use; UI thread only.
class HardwareKeyboard : public QObject {
    Q_OBJECT

public:
    // True when the handler takes the event: it goes to no one else.
    using Handler = std::function<bool(const QKeyEvent&)>;

    static HardwareKeyboard& instance();

    // Whether the Qt key is held down. A repeat keeps it held; only a real release lets it go.
    bool isPressed(int key) const { return m_pressed.contains(key); }

    // Every handler sees every press and release; the event is taken when any of them takes it. An event that no
    // handler takes is offered again at each widget it propagates to. Returns the token for removeHandler.
    int addHandler(Handler handler);
    void removeHandler(int token);

    // Counts every key as released. Done when no window of the application is active any more, since the
    // releases of the keys held then go to another application.
    void forgetPressed() { m_pressed.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HardwareKeyboard(QObject* parent);

    std::set<int> m_pressed;
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_nextToken = 1;
};
