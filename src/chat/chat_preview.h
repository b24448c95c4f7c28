#pragma once

#include <QString>

// The list preview of a conversation whose last turn holds these texts (empty for a text that is absent or no
// string): the reply trimmed, else the question trimmed, else "No messages yet"; cut at 72 UTF-16 units (never
// inside a surrogate pair) with "…".
QString chatPreviewOf(const QString& assistant, const QString& user);
