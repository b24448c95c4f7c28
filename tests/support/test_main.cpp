#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

// Sanitizer settings, built in so that a test behaves the same under ctest and when run by hand.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
// Allocations that the platform libraries keep for the life of the process (the PulseAudio client, fonts, D-Bus,
// GLib, Qt's own caches).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse\nleak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libgobject\nleak:libQt6Gui\n"
           "leak:libQt6Core\n";
}

namespace {

QtMessageHandler g_nextHandler = nullptr;

// A style sheet that Qt cannot parse is dropped whole, so its widget shows in the default look: wherever a test
// meets one, that test fails.
void failOnUnparsedStyleSheets(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("Could not parse stylesheet")) ||
        message.startsWith(QLatin1String("Could not parse application stylesheet"))) {
        ADD_FAILURE() << "Qt dropped a style sheet: " << message.toStdString();
    }
    if (g_nextHandler != nullptr) {
        g_nextHandler(type, context, message);
    }
}

}  // namespace

// One application object for the whole test run, on the offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Simulated engine work (downloads, boots, tasks) runs at a twentieth of its time unless told otherwise.
    if (qEnvironmentVariableIsEmpty("ZZ_STANDIN_TIME_SCALE")) {
        qputenv("ZZ_STANDIN_TIME_SCALE", "0.05");
    }
    g_nextHandler = qInstallMessageHandler(failOnUnparsedStyleSheets);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
