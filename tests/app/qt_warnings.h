#pragma once

#include <cstring>

#include <QtGlobal>

// Whether a message is a warning or worse that Qt printed, as opposed to one of the application's own log lines.
// A debug build names the source file of each of its own messages; Qt's libraries name none (or a header of their
// own when a message comes from an inline function).
inline bool isQtWarning(QtMsgType type, const char* file) {
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) {
        return false;
    }
    const bool fromOurSources = file != nullptr && std::strstr(file, "/src/") != nullptr;
    return !fromOurSources;
}
