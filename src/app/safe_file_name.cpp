/*
 * Checks text for broken surrogate pairs, then builds the file name rules on that check.
 */
#include "app/safe_file_name.h"

bool isWholeUtf16(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid pair is stepped over as one: D83D DE00 passes, while DE00 alone or D83D at the
        // end falls to the next branch.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return false;
        }
    }
    return true;
}

bool isSafeFileName(const QString& name) {
    if (!isWholeUtf16(name) || name.isEmpty() || name.size() > 255 || name == "." || name == "..") {
        return false;
    }
    if (name.endsWith('.') || name.endsWith(' ')) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:<>\"|?*").contains(c)) {
            return false;
        }
    }
    return true;
}
