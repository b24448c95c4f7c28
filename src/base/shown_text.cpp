#include "base/shown_text.h"

#include <algorithm>

namespace shown_text {

namespace {

enum class Lines { dropped, kept };

// Controls (C0, DEL, C1), the bidi embeddings, overrides and isolates and the right-to-left marks (U+200F, U+061C),
// which would let a text reorder or hide what is shown beside it, and the byte order mark. A text of several lines
// keeps its line breaks (the line and paragraph separators U+2028 and U+2029 too) and tabs.
bool isDropped(char16_t unit, Lines lines) {
    const bool lineBreak = unit == u'\n' || unit == u'\r' || unit == u'\t' || unit == 0x2028 || unit == 0x2029;
    if (lineBreak) {
        return lines == Lines::dropped;
    }
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || (unit >= 0x202A && unit <= 0x202E) ||
           (unit >= 0x2066 && unit <= 0x2069) || unit == 0x200F || unit == 0x061C || unit == 0xFEFF;
}

QString cut(const QString& text, qsizetype limit, QStringView mark, Lines lines) {
    const QStringView shown = head(text, limit);
    QString out;
    if (std::none_of(shown.begin(), shown.end(), [lines](QChar c) { return isDropped(c.unicode(), lines); })) {
        out = shown.size() == text.size() ? text : shown.toString();
    } else {
        out.reserve(shown.size());
        for (const QChar c : shown) {
            if (!isDropped(c.unicode(), lines)) {
                out += c;
            }
        }
    }
    if (text.size() > limit) {
        out += mark;
    }
    return out;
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
    return cut(text, kMaxRelayChars, u"… (cut)", Lines::kept);
}

QString name(const QString& text) {
    return cut(text, kMaxNameChars, u"…", Lines::dropped);
}

QString label(const QString& text) {
    return cut(text, kMaxLabelChars, u"…", Lines::dropped);
}

bool isReplyCut(QStringView reply) {
    return reply.size() > kMaxBubbleChars;
}

QString replyHead(const QString& reply) {
    return cut(reply, kMaxBubbleChars, u"\n… (cut)", Lines::kept);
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
