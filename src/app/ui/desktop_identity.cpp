/*
 * Sets the application's names, desktop entry and window icon from constants, as application-wide
 * values that windows made later take up.
 */
#include "app/ui/desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>

#include "app/packaged_assets.h"
#include "app/ui/zozizadivo_app.h"

void desktop_identity::apply() {
    QGuiApplication::setApplicationName(ZoziZadivoApp::kTitle);
    QGuiApplication::setApplicationDisplayName(ZoziZadivoApp::kTitle);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    QGuiApplication::setWindowIcon(QIcon(packaged_assets::path(kIconAsset)));
}
