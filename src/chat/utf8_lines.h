#pragma once

#include <functional>

#include <QByteArray>
#include <QIODevice>

// Lines of a UTF-8 text stream read in chunks, never whole.
namespace utf8_lines {

// Calls `line` for each line, split at "\n", "\r" and "\r\n" (without the break). False when the device fails or
// a line is not well-formed UTF-8; no line after the bad one is given.
bool forEachLine(QIODevice& in, const std::function<void(const QByteArray& line)>& line);

// Well-formed UTF-8: no overlong forms, surrogates, values above U+10FFFF or cut sequences.
bool isUtf8(const QByteArray& bytes);

}  // namespace utf8_lines
