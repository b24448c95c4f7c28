#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QWidget>

#include "app/screen_wake_lock.h"

class AppNavigator;
class AppNoticeHost;

// The application root inside the main window: the notice host above the navigator, whose first route is the
// home page. While the application is in the foreground the display is kept awake.
class ZoziZadivoApp : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "ZoziZadivo";
    // The size the window opens at when the screen has room, and the room it keeps to the screen's edges.
    static constexpr QSize kPreferredSize{1280, 800};
    static constexpr int kScreenMargin = 40;
    // A file of the save folder that cannot be read or written: long enough to read a path.
    static constexpr std::chrono::milliseconds kStorageNoticeDuration{8000};

    // The home factory makes the first route's page (the splash screen). Without a wake lock the freedesktop
    // screen saver one is used.
    explicit ZoziZadivoApp(const std::function<QWidget*()>& home, std::unique_ptr<ScreenWakeLock> wakeLock = {},
                           QWidget* parent = nullptr);
    ~ZoziZadivoApp() override;

    AppNavigator& navigator() const { return *m_navigator; }

    // Fits the window to the available area of the screen it opens on, centred.
    void fitToScreen();

    // Restores the window when it is minimized, shows it above the others and asks for the focus (a second start
    // on the same save folder asks for this).
    void bringToFront();

    // The application's life cycle: only the active state keeps the display awake.
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setKeepScreenOn(bool on);

    std::unique_ptr<ScreenWakeLock> m_wakeLock;
    AppNoticeHost* m_noticeHost;
    AppNavigator* m_navigator;
};
