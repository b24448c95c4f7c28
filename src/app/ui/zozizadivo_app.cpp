/*
 * Assembles the root widget: the notice host fills it and holds the navigator, which gets the home
 * page as its first route. It also routes storage failures into notices and ties the wake lock to
 * the application's state.
 */
#include "app/ui/zozizadivo_app.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "app/screen_wake_lock.h"
#include "app/storage_notices.h"
#include "app/window_fit.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

ZoziZadivoApp::ZoziZadivoApp(const std::function<QWidget*()>& home, std::unique_ptr<ScreenWakeLock> wakeLock,
                             QWidget* parent)
    : QWidget(parent),
      m_wakeLock(wakeLock ? std::move(wakeLock) : std::make_unique<DBusScreenWakeLock>()),
      m_noticeHost(new AppNoticeHost(nullptr, this)),
      m_navigator(new AppNavigator(&appRouteObserver())) {
    setWindowTitle(kTitle);
    m_noticeHost->setChild(m_navigator);
    if (home) {
        m_navigator->push(RouteKind::Page, home(), AppNavigator::Transition::None, "home");
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationStateChanged(state); });
    // Taken at once, without waiting for the first state change.
    setKeepScreenOn(true);
    // The save folder's failures, from the start-up loads on.
    storage_notices::setSink([host = QPointer<AppNoticeHost>(m_noticeHost)](const QString& text) {
        // The sink is not owned by this widget, so it checks that the host still exists and
        // otherwise drops the text.
        if (host) {
            host->controller().show({.text = text, .duration = kStorageNoticeDuration, .error = true});
        }
    });
}

ZoziZadivoApp::~ZoziZadivoApp() {
    // Detached before the members and child widgets it leads to are destroyed.
    storage_notices::setSink(nullptr);
    setKeepScreenOn(false);
}

void ZoziZadivoApp::fitToScreen() {
    // Without a screen the geometry stays as it is.
    if (const QScreen* target = screen()) {
        setGeometry(fitWindowToScreen(kPreferredSize, target->availableGeometry(), kScreenMargin));
    }
}

void ZoziZadivoApp::bringToFront() {
    if (isMinimized()) {
        // Clears only the minimized flag, so a maximized window comes back maximized.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

void ZoziZadivoApp::applicationStateChanged(Qt::ApplicationState state) {
    // Inactive, hidden and suspended all release the display.
    setKeepScreenOn(state == Qt::ApplicationActive);
}

void ZoziZadivoApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_noticeHost->setGeometry(rect());
}

void ZoziZadivoApp::setKeepScreenOn(bool on) {
    m_wakeLock->setEnabled(on);
}

#include "moc_zozizadivo_app.cpp"
