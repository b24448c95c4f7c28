#include "app/ui/close_on_terminate.h"

#include <QtGlobal>

// The one file that hands a signal of the system to the event loop; a port gives it its own.
#if !defined(Q_OS_UNIX)
#error "closeWindowsOnTerminate handles a POSIX signal"
#endif
#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

namespace {

// The handler's only work: one byte into the pipe, which the event loop reads.
int g_wake[2] = {-1, -1};

void onTerminate(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_wake[1], &byte, 1);
    errno = saved;
}

void closeEveryWindow() {
    char bytes[64];
    while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
    }
    QApplication::closeAllWindows();
    const QWidgetList shown = QApplication::topLevelWidgets();
    if (std::none_of(shown.begin(), shown.end(), [](const QWidget* widget) { return widget->isVisible(); })) {
        // No window was open to close (or the last one closed): nothing else ends the run.
        QCoreApplication::quit();
    }
}

}  // namespace

bool closeWindowsOnTerminate() {
    if (g_wake[0] >= 0) {
        return true;
    }
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    auto* wake = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(wake, &QSocketNotifier::activated, wake, closeEveryWindow);
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0;
}
