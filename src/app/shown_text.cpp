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

ShownHead replyHeadOfUtf8(std::string_view utf8) {
    // A UTF-16 unit takes at most three bytes, so these bytes (less the few before a character's start) hold more
    // units than a bubble shows; the units a bubble shows convert as they do in the whole text.
    constexpr std::size_t kEnough = 3 * static_cast<std::size_t>(kMaxBubbleChars) + 16;
    if (utf8.size() <= kEnough) {
        const QString whole = QString::fromUtf8(utf8);
        return {replyHead(whole), isReplyCut(whole)};
    }
    std::size_t end = kEnough;
    while (end > kEnough - 4 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        --end;
    }
    return {replyHead(QString::fromUtf8(utf8.substr(0, end))), true};
}

}  // namespace shown_text
