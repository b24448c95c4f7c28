#pragma once

#include <QString>

#include "engine/kessal_json_fwd.h"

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
// A new turn: "thinking" set or removed, "assistant" the answer (or the raw text), "assistant_raw" the raw text.
KessalJson applyToTurn(const KessalJson& turn);

}  // namespace QwenThinkingParser

// The lower-cased repo id contains "qwen".
bool isQwenRepo(const QString& repoId);
// The text a turn's reply shows: its "assistant_raw", else its "assistant"; for a Qwen repo the answer part,
// "…" for an unclosed thinking part once streaming has ended, "" while it streams.
QString assistantDisplayForTurn(const KessalJson& turn, const QString& repoId, bool streaming = false);
