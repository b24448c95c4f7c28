#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QObject>
#include <QString>

// One notice of the banner, as every screen asks for it: the text, an optional action, how long it shows and
// whether it reports an error.
struct AppNotice {
    static constexpr std::chrono::milliseconds kDefaultDuration{3000};

    QString text;
    QString actionLabel;
    std::function<void()> action;
    std::chrono::milliseconds duration = kDefaultDuration;
    bool error = false;

    // The action button shows only when both a label and an action were given.
    bool hasAction() const { return !actionLabel.isEmpty() && static_cast<bool>(action); }
};

// The current notice of the application's banner and its dismissal timer. A new notice replaces the current one
// at once and restarts the timer with its own duration; there is no queue.
class AppNoticeController : public QObject {
    Q_OBJECT

public:
    // Starts a one-shot timer; the returned cancel function stops it. Tests pass a fake clock.
    using TimerStart = std::function<std::function<void()>(std::chrono::milliseconds, std::function<void()>)>;

    explicit AppNoticeController(TimerStart startTimer = {}, QObject* parent = nullptr);
    ~AppNoticeController() override;

    const std::optional<AppNotice>& current() const { return m_current; }

    void show(AppNotice notice);
    // Clears the current notice (if any) and stops the timer.
    void dismiss();
    // Runs the current notice's action, then dismisses it.
    void runAction();

signals:
    // The current notice appeared, changed or went away.
    void changed();

private:
    void cancelTimer();

    TimerStart m_startTimer;
    std::optional<AppNotice> m_current;
    std::function<void()> m_cancelTimer;
    // Raised by every show, so runAction can tell whether its action showed a notice of its own.
    quint64 m_serial = 0;
};
