/*
 * Ends a start whose save folder is already held by another app. handOverToRunningApp() asks that
 * app to raise its window; without an answer it prints the reason and opens a SecondStartWindow.
 * Closing that window's dialog closes the window, whose close event runs the callback that ends
 * the event loop with code 1.
 */
#include "app/ui/second_start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

#include "app/running_app_link.h"
#include "app/save_folder_lock.h"
#include "app/ui/zozizadivo_app.h"
#include "app/window_fit.h"
#include "base/when_finished.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_theme.h"

SecondStartWindow::SecondStartWindow(const QString& message, std::function<void()> closed, QWidget* parent)
    : QWidget(parent), m_closed(std::move(closed)), m_navigator(new AppNavigator(nullptr, this)) {
    setWindowTitle(ZoziZadivoApp::kTitle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_navigator);
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    m_navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "home");
    const AppDialogRequest request{
        .title = ZoziZadivoApp::kTitle, .message = message, .actions = {{QStringLiteral("Close"), true, true}}};
    // Whatever the dialog's result, the window closes, and closeEvent() goes on to finish().
    whenFinished(showAppDialog(page, request), this, [this](const QFuture<QVariant>&) { close(); });
    if (const QScreen* target = screen()) {
        setGeometry(fitWindowToScreen(kSize, target->availableGeometry(), ZoziZadivoApp::kScreenMargin));
    } else {
        resize(kSize);
    }
}

SecondStartWindow::~SecondStartWindow() = default;

void SecondStartWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    finish();
}

void SecondStartWindow::finish() {
    if (m_closed) {
        // m_closed is emptied before the call, so a further close event, even one caused by the
        // callback, finds nothing to run.
        std::exchange(m_closed, nullptr)();
    }
}

void handOverToRunningApp(const QString& folder) {
    // The folder is captured by value because the answer comes after this function has returned.
    RunningAppLink::askToRaise(folder, qApp, [folder](bool answered) {
        if (answered) {
            QCoreApplication::exit(0);
            return;
        }
        const QString text = SaveFolderLock::alreadyRunningText(folder);
        std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            AppTheme::apply(*app);
        }
        auto* window = new SecondStartWindow(text, [] { QCoreApplication::exit(1); });
        // Nothing else owns the window, so closing it must also delete it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->activateWindow();
    });
}

#include "moc_second_start.cpp"
