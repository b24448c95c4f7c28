#pragma once

#include <QString>

#include "engine/kessal_json_fwd.h"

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

// The lower-cased repo id contains "qwen".
bool isQwenRepo(const QString& repoId);
// The text a reply shows, from its raw text: for a Qwen repo the answer part, "…" for an unclosed thinking part
// once streaming has ended, "" while it streams; else the raw text.
QString assistantDisplayForReply(const QString& raw, const QString& repoId, bool streaming = false);
// The same for a turn's raw reply (ChatTurn::rawReply).
QString assistantDisplayForTurn(const KessalJson& turn, const QString& repoId, bool streaming = false);
