#include "morvi/morvi_run_command.h"

#include <QDir>

std::string morviTessivarFolder() {
    return QDir(QDir::homePath()).filePath(QStringLiteral("tessivar")).toStdString();
}

std::string morviRunCommand(const std::string& folder) {
    // Single quotes keep every character; a quote inside ends the quoting, is escaped, and quoting begins again.
    std::string quoted = "'";
    for (const char c : folder) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    quoted += "'";
    return "cd " + quoted + "\nZARNIK_MORVI=1 ./cpu.sh";
}
