#include "app/shown_text.h"

#include <algorithm>

namespace shown_text {

namespace {

QString cut(const QString& text, qsizetype limit, QStringView mark) {
    if (text.size() <= limit) {
        return text;
    }
    QString shown = head(text, limit).toString();
    shown += mark;
    return shown;
}

}  // namespace

QStringView head(QStringView text, qsizetype limit) {
    if (text.size() <= limit) {
        return text;
    }
    const qsizetype end =
        limit > 0 && text[limit - 1].isHighSurrogate() && text[limit].isLowSurrogate() ? limit - 1 : limit;
    return text.first(std::max<qsizetype>(end, 0));
}

QString relayText(const QString& text) {
    return cut(text, kMaxRelayChars, u"… (cut)");
}

QString name(const QString& text) {
    return cut(text, kMaxNameChars, u"…");
}

QString label(const QString& text) {
    return cut(text, kMaxLabelChars, u"…");
}

bool isReplyCut(QStringView reply) {
    return reply.size() > kMaxBubbleChars;
}

QString replyHead(const QString& reply) {
    return cut(reply, kMaxBubbleChars, u"\n… (cut)");
}

}  // namespace shown_text
