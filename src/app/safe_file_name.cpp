#include "app/safe_file_name.h"

bool isSafeFileName(const QString& name) {
    if (name.isEmpty() || name.size() > 255 || name == "." || name == "..") {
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
