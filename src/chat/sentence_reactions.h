#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

// A reply reacts to its first sentences only, so that a reply of megabytes neither rings thousands of bubbles nor
// lays out a row of thousands of faces.
inline constexpr int kMaxReactionsPerReply = 100;

// Cuts a growing reply into finished sentences. Lengths count UTF-16 code units.
class SentenceStreamReactions {
public:
    // The sentences (longer than 6 characters, trimmed) finished since the last call; a text shorter than what
    // was consumed starts the cut over.
    QStringList drainNewSentences(const QString& text);
    // The rest after the last sentence, trimmed, when it has 7 or more characters; consumes it.
    QStringList flushTail();
    void reset();

    const QString& text() const { return m_text; }
    int consumed() const { return m_consumed; }

private:
    QString m_text;
    int m_consumed = 0;
};

// The ten reaction faces, index 0 to 9.
const QStringList& reactionFaces();
// The emoji file of a sentence's reaction.
QString pickEmojiForSentence(const QString& sentence);
// 32-bit FNV-1a over the text's UTF-8 bytes.
std::uint32_t hash32(const QString& text);
