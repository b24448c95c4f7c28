#pragma once

#include <QString>

// True when the text holds no lone surrogate, so that it converts to UTF-8 and back unchanged.
bool isWholeUtf16(QStringView text);

// True when the text can name one file or folder inside a folder on every platform: not empty, not "." or
// "..", no path separator, control character or character Windows refuses (: < > " | ? *), no trailing dot or
// space, no lone surrogate, at most 255 characters. Ids that become file or folder names are checked with it first.
bool isSafeFileName(const QString& name);
