#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "base/shown_text.h"

class ChatTurn;

struct QwenThinkingParts {
    QString thinking;
    QString assistant;
    QString assistantRaw;
    bool unclosed = false;

    bool hasContent() const { return !assistant.isEmpty(); }
};

// The thinking part of a Qwen reply between "<|think|>" and "<|/think|>".
namespace QwenThinkingParser {

inline const QString open = QStringLiteral("<|think|>");
inline const QString close = QStringLiteral("<|/think|>");

QwenThinkingParts parse(const QString& text);
// A new turn: its thinking set or removed, its reply the answer (or the raw text), its raw reply the raw text.
ChatTurn applyToChatTurn(ChatTurn turn);
KessalJson applyToTurn(const KessalJson& turn);

}  // namespace QwenThinkingParser

// The reply so far of a streaming turn as the turn takes it, worked out from the text alone so that a long reply's
// is done off the UI thread: for a Qwen repo the thinking part apart from the answer (the answer "" while an
// unclosed thinking part streams), as the turn's own split gives it; else the reply as written.
struct StreamedReply {
    std::string raw;
    // None: shown as written.
    std::optional<std::string> shown;
    std::optional<std::string> thinking;
    // What the reply shows, for its sentence reactions; left empty unless asked for.
    QString shownText;

    // How many leading bytes each text shares with the same text of another reply so far.
    // Value-initialized (Kept{}), nothing is kept.
    struct Kept {
        std::size_t raw;
        std::size_t shown;
        std::size_t thinking;
    };

    static StreamedReply of(std::string raw, bool qwen, bool withShownText);
    // What this reply shares with the one before it, text by text.
    Kept keptOf(const StreamedReply& before) const;
    // Sets the turn's reply (and thinking) from it. The turn's texts keep their first `kept` bytes, which the caller
    // knows they share with this reply, and copy only the rest: a long reply's new part is all that moves.
    void applyTo(ChatTurn& turn, Kept kept = {}) const;
};

// What a bubble shows of a Qwen reply given as UTF-8 (replyHead and isReplyCut of assistantDisplayForReply),
// converting only as much of a long reply as the head needs.
shown_text::ShownHead qwenDisplayHeadOfUtf8(std::string_view raw, bool streaming);

// The lower-cased repo id contains "qwen".
bool isQwenRepo(const QString& repoId);
// The text a reply shows, from its raw text: for a Qwen repo the answer part, "…" for an unclosed thinking part
// once streaming has ended, "" while it streams; else the raw text.
QString assistantDisplayForReply(const QString& raw, const QString& repoId, bool streaming = false);
// The same for a turn's raw reply (ChatTurn::rawReply).
QString assistantDisplayForTurn(const KessalJson& turn, const QString& repoId, bool streaming = false);
