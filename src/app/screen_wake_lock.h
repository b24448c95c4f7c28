#pragma once

#include <QObject>

// Asks the platform to keep the display awake. Requests are not waited for; every failure is swallowed.
class ScreenWakeLock {
public:
    virtual ~ScreenWakeLock() = default;
    virtual void setEnabled(bool on) = 0;
};

// The freedesktop screen saver's Inhibit / UnInhibit on the session bus. Without a session bus (or a screen
// saver service) nothing happens.
class DBusScreenWakeLock : public QObject, public ScreenWakeLock {
    Q_OBJECT

public:
    explicit DBusScreenWakeLock(QObject* parent = nullptr);
    ~DBusScreenWakeLock() override;

    void setEnabled(bool on) override;

private:
    void release();

    bool m_wanted = false;
    // The screen saver's cookie of our inhibition; 0 while none is held.
    quint32 m_cookie = 0;
    bool m_requesting = false;
};
