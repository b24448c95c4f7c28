/*
 * Separates a reply into its thinking part and its answer at the open and close marks, and decides
 * which text is shown. parse() does this on converted text and feeds the stored turn, the streamed
 * reply and the whole display text. qwenDisplayHeadOfUtf8() applies the display rules directly to
 * UTF-8, so that a long reply need not be converted in full; the helpers at the top give it the
 * same trimming. A change to the display rules has to be made on both roads, or a bubble and its
 * full text would disagree.
 */
#include "chat/qwen_thinking.h"

#include <algorithm>
#include <utility>

#include <QChar>

#include "base/kessal_json.h"
#include "chat/chat_turn.h"

namespace {

// The code point that starts at `at` and its length in bytes; a byte that starts no valid sequence reads as one
// character that is no space (as the conversion's replacement character).
std::pair<char32_t, std::size_t> codePointAt(std::string_view utf8, std::size_t at) {
    // Read as unsigned because char may be signed, and a negative byte would break the comparisons
    // and shifts below.
    const auto byte = [&utf8](std::size_t index) { return static_cast<unsigned char>(utf8[index]); };
    const unsigned char lead = byte(at);
    // The lead byte's high bits give the length: 0xC3 starts two bytes, 0xE2 three. A continuation
    // byte such as 0x80 gives 0, as it can start nothing.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || at + length > utf8.size()) {
        return {U'\uFFFD', 1};
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t next = 1; next < length; ++next) {
        if ((byte(at + next) & 0xC0) != 0x80) {
            return {U'\uFFFD', 1};
        }
        point = (point << 6) | (byte(at + next) & 0x3F);
    }
    // The least code point for each length, to refuse overlong forms: 0xC0 0xA0 would decode to
    // 0x20, a space, but is below 0x80 and so reads as the replacement character.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return {U'\uFFFD', 1};
    }
    return {point, length};
}

// Where the text starts without its leading white space, as QString::trimmed sees it.
std::size_t trimmedStart(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto [point, length] = codePointAt(utf8, at);
        if (!QChar::isSpace(point)) {
            break;
        }
        at += length;
    }
    return at;
}

// Where the text ends without its trailing white space (not before `start`).
std::size_t trimmedEnd(std::string_view utf8, std::size_t start) {
    std::size_t end = utf8.size();
    while (end > start) {
        std::size_t at = end - 1;
        // Steps back over at most three continuation bytes to the character's lead. For "a" and a
        // no-break space (61 C2 A0) it goes from A0 to C2, finds a space and moves the end to 1.
        while (at > start && end - at < 4 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) {
            --at;
        }
        const auto [point, length] = codePointAt(utf8, at);
        // A character that does not reach exactly to the end means stray bytes follow it, so
        // trimming stops: a space followed by a lone 0x80 stays.
        if (at + length != end || !QChar::isSpace(point)) {
            break;
        }
        end = at;
    }
    return end;
}

}  // namespace

namespace QwenThinkingParser {

QwenThinkingParts parse(const QString& text) {
    QwenThinkingParts parts;
    if (text.isEmpty()) {
        return parts;
    }
    parts.assistantRaw = text;
    // Only the first pair of marks is split. Without an open mark the text is the answer
    // untouched, with its white space kept.
    const qsizetype openAt = text.indexOf(open);
    if (openAt < 0) {
        parts.assistant = text;
        return parts;
    }
    const qsizetype thinkingAt = openAt + open.size();
    // The search starts behind the open mark, so a close mark standing earlier is not paired with
    // it.
    const qsizetype closeAt = text.indexOf(close, thinkingAt);
    if (closeAt < 0) {
        // With no close mark yet, the rest is thinking and the answer stays empty; `unclosed`
        // tells this apart from an answer that is truly empty.
        parts.thinking = text.mid(thinkingAt).trimmed();
        parts.unclosed = true;
        return parts;
    }
    // An open mark, " a ", a close mark and " b " give the thinking "a" and the answer "b". Text
    // before the open mark goes into neither part and stays in assistantRaw.
    parts.thinking = text.mid(thinkingAt, closeAt - thinkingAt).trimmed();
    parts.assistant = text.mid(closeAt + close.size()).trimmed();
    return parts;
}

KessalJson applyToTurn(const KessalJson& turn) {
    return applyToChatTurn(ChatTurn::fromJson(turn)).toJson();
}

ChatTurn applyToChatTurn(ChatTurn turn) {
    if (!turn.isRecord()) {
        return turn;
    }
    // Copied out before the edits, since a turn without a raw text falls back to "assistant",
    // which is overwritten below. As the raw text is then stored, applying this again splits the
    // same text.
    const QString raw = turn.rawReply();
    const QwenThinkingParts parts = parse(raw);
    if (!parts.thinking.isEmpty()) {
        turn.setThinking(parts.thinking);
    } else {
        turn.clearThinking();
    }
    if (!parts.assistant.isEmpty()) {
        // An empty answer after a closed thinking part stores the raw reply instead, while an
        // unclosed one leaves "assistant" as it was.
        turn.setAssistant(parts.assistant);
    } else if (!parts.unclosed) {
        turn.setAssistant(raw);
    }
    if (!parts.assistantRaw.isEmpty()) {
        turn.setAssistantRaw(parts.assistantRaw);
    }
    return turn;
}

}  // namespace QwenThinkingParser

StreamedReply StreamedReply::of(std::string raw, bool qwen, bool withShownText) {
    StreamedReply reply;
    if (!qwen) {
        if (withShownText) {
            // Converted before the raw text is moved away on the way out.
            reply.shownText = QString::fromStdString(raw);
        }
        reply.raw = std::move(raw);
        return reply;
    }
    const QString text = QString::fromStdString(raw);
    const QwenThinkingParts parts = QwenThinkingParser::parse(text);
    if (!parts.thinking.isEmpty()) {
        reply.thinking = parts.thinking.toStdString();
    }
    if (parts.hasContent()) {
        reply.shown = parts.assistant.toStdString();
        reply.shownText = withShownText ? parts.assistant : QString();
    } else if (parts.unclosed) {
        // An empty text, not none: none stands for showing the raw text, which would put the
        // unfinished thinking on screen.
        reply.shown = std::string();
    } else {
        reply.shown = raw;
        reply.shownText = withShownText ? text : QString();
    }
    reply.raw = std::move(raw);
    return reply;
}

namespace {

std::size_t sharedPrefix(std::string_view a, std::string_view b) {
    // The comparison is bounded by the shorter text, as mismatch() is given no end for the second
    // one. The count is in bytes ("abc" and "abd" share 2) and may fall inside a multi-byte
    // character.
    const std::size_t most = std::min(a.size(), b.size());
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(most), b.begin()).first - a.begin());
}

}  // namespace

StreamedReply::Kept StreamedReply::keptOf(const StreamedReply& before) const {
    Kept kept{};
    kept.raw = sharedPrefix(raw, before.raw);
    // A side without its own shown text is compared by its raw text, which is what it shows.
    kept.shown = sharedPrefix(shown ? *shown : raw, before.shown ? *before.shown : before.raw);
    // Zero when either side has no thinking, so that the part is then copied whole.
    kept.thinking = thinking && before.thinking ? sharedPrefix(*thinking, *before.thinking) : 0;
    return kept;
}

void StreamedReply::applyTo(ChatTurn& turn, Kept kept) const {
    turn.followReply(raw, kept.raw, shown ? std::string_view(*shown) : std::string_view(raw),
                     shown ? kept.shown : kept.raw,
                     thinking ? std::optional<std::string_view>(*thinking) : std::nullopt, kept.thinking);
}

shown_text::ShownHead qwenDisplayHeadOfUtf8(std::string_view raw, bool streaming) {
    // The marks are ASCII, so they are found in the UTF-8 as in the converted text.
    const std::string open = QwenThinkingParser::open.toStdString();
    const std::string close = QwenThinkingParser::close.toStdString();
    const std::size_t openAt = raw.find(open);
    if (openAt == std::string_view::npos) {
        return shown_text::replyHeadOfUtf8(raw);
    }
    const std::size_t thinkingAt = openAt + open.size();
    const std::size_t closeAt = raw.find(close, thinkingAt);
    if (closeAt == std::string_view::npos) {
        const std::string_view thinking = raw.substr(thinkingAt);
        const bool thought = trimmedStart(thinking) < thinking.size();
        // Unfinished thinking shows nothing while it streams, which lets turnView() put up the
        // generating row; once the stream has stopped, "…" marks a reply that has thinking but no
        // answer.
        return {!streaming && thought ? QStringLiteral("…") : QString(), false};
    }
    const std::string_view answer = raw.substr(closeAt + close.size());
    const std::size_t start = trimmedStart(answer);
    // Nothing but white space after the close mark: the raw reply is shown, marks included, rather
    // than an empty bubble.
    if (start == answer.size()) {
        return shown_text::replyHeadOfUtf8(raw);
    }
    return shown_text::replyHeadOfUtf8(answer.substr(start, trimmedEnd(answer, start) - start));
}

bool isQwenRepo(const QString& repoId) {
    // Matched anywhere in the id and in any case; an empty id, as when no model is chosen, is not
    // a match.
    return repoId.toLower().contains(QStringLiteral("qwen"));
}

QString assistantDisplayForTurn(const KessalJson& turn, const QString& repoId, bool streaming) {
    // This copies the whole record to build the turn; a caller that holds the raw text can use
    // assistantDisplayForReply() directly.
    return assistantDisplayForReply(ChatTurn::fromJson(turn).rawReply(), repoId, streaming);
}

QString assistantDisplayForReply(const QString& raw, const QString& repoId, bool streaming) {
    if (!isQwenRepo(repoId)) {
        return raw;
    }
    const QwenThinkingParts parts = QwenThinkingParser::parse(raw);
    if (parts.hasContent()) {
        return parts.assistant;
    }
    // The same outcomes as in qwenDisplayHeadOfUtf8(): nothing while streaming, "…" for a stopped
    // reply whose thinking is not blank.
    if (parts.unclosed) {
        return !streaming && !parts.thinking.isEmpty() ? QStringLiteral("…") : QString();
    }
    return raw;
}
