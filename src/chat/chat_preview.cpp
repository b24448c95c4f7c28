/*
 * Shortens the text of a conversation's last turn to one list preview.
 */
#include "chat/chat_preview.h"

namespace {

constexpr qsizetype kPreviewUnits = 72;

}  // namespace

QString chatPreviewOf(const QString& assistant, const QString& user) {
    QString text = assistant.trimmed();
    if (text.isEmpty()) {
        text = user.trimmed();
    }
    if (text.isEmpty()) {
        return QStringLiteral("No messages yet");
    }
    if (text.size() <= kPreviewUnits) {
        return text;
    }
    qsizetype cut = kPreviewUnits;
    // A pair at indexes 71 and 72 would be split, so 71 units are kept; index 72 exists because
    // the text is longer than that.
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) {
        --cut;
    }
    return text.left(cut) + QChar(0x2026);
}
