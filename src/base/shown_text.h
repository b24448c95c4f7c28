#pragma once

#include <string_view>

#include <QString>
#include <QStringView>

// How much of a text from outside (a peer, the engine) is shown, so that no text takes long to lay out. Every cut
// keeps whole surrogate pairs and drops control characters (C0, DEL, C1), the bidi embeddings, overrides and
// isolates (U+202A to U+202E, U+2066 to U+2069), the right-to-left marks (U+200F, U+061C), the byte order mark
// (U+FEFF) and the line and paragraph separators (U+2028, U+2029) from what it shows; a text of several lines (a
// relayed text, a reply) keeps its line breaks, those separators and tabs.
namespace shown_text {

// A text a peer relays into a chat, in UTF-16 units before the cut mark.
inline constexpr qsizetype kMaxRelayChars = 32 * 1024;
// A name a peer or the engine gives: a device, a persona, a model.
inline constexpr qsizetype kMaxNameChars = 64;
// A label or status line made of such names and values.
inline constexpr qsizetype kMaxLabelChars = 256;
// The head of a reply that a bubble lays out; the whole opens on request.
inline constexpr qsizetype kMaxBubbleChars = 4 * 1024;

// The first `limit` units of the text, one fewer where the last would split a surrogate pair.
QStringView head(QStringView text, qsizetype limit);
// The text, or its head of kMaxRelayChars followed by "… (cut)".
QString relayText(const QString& text);
// The text, or its head of kMaxNameChars followed by "…".
QString name(const QString& text);
// The text, or its head of kMaxLabelChars followed by "…".
QString label(const QString& text);
// A bubble shows the reply's head only when the reply is longer than kMaxBubbleChars.
bool isReplyCut(QStringView reply);
// The reply, or its head of kMaxBubbleChars followed by a line "… (cut)".
QString replyHead(const QString& reply);

// What a bubble shows of a text and whether that is only its head.
struct ShownHead {
    QString text;
    bool cut = false;
};
// replyHead and isReplyCut of a text given as UTF-8, converting only as much of a long text as the head needs.
ShownHead replyHeadOfUtf8(std::string_view utf8);

}  // namespace shown_text
