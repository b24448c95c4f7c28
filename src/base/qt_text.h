#pragma once

#include <string>

#include <QString>

// UTF-8 text from the engine, a JSON document or a file as the UI's text.
inline QString toQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
