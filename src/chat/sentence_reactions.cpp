#include "chat/sentence_reactions.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Unicode-aware, so "\s" takes every kind of space as trailing white space of a sentence.
const QRegularExpression& sentencePattern() {
    static const QRegularExpression pattern(QStringLiteral("([^.?!…]*[.?!…]+)\\s*"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& wordPattern() {
    static const QRegularExpression pattern(QStringLiteral("[a-z']+"));
    return pattern;
}

const QSet<QString>& positiveWords() {
    static const QSet<QString> words = {"good", "great", "love",   "nice",  "happy", "awesome", "amazing",
                                        "cool", "fun",   "thanks", "thank", "glad",  "yay",     "wow"};
    return words;
}

const QSet<QString>& negativeWords() {
    static const QSet<QString> words = {"bad",  "sad",   "angry", "hate",   "terrible", "awful", "worse",
                                        "pain", "upset", "sorry", "scared", "fear",     "ugh",   "no"};
    return words;
}

constexpr qsizetype kShortestSentence = 7;

}  // namespace

QStringList SentenceStreamReactions::drainNewSentences(const QString& text) {
    if (text.size() < m_consumed) {
        reset();
    }
    m_text = text;
    QStringList sentences;
    qsizetype position = m_consumed;
    // A match starts where the last one ended or nowhere: anchored, a rest without an end mark fails at once.
    constexpr auto kAnchored = QRegularExpression::AnchorAtOffsetMatchOption;
    for (QRegularExpressionMatch match =
             sentencePattern().match(m_text, position, QRegularExpression::NormalMatch, kAnchored);
         match.hasMatch();
         match = sentencePattern().match(m_text, position, QRegularExpression::NormalMatch, kAnchored)) {
        const QString sentence = match.captured(1).trimmed();
        if (sentence.size() >= kShortestSentence) {
            sentences << sentence;
        }
        position = match.capturedEnd(0);
    }
    m_consumed = static_cast<int>(position);
    return sentences;
}

QStringList SentenceStreamReactions::flushTail() {
    const QString rest = m_text.mid(m_consumed).trimmed();
    m_consumed = static_cast<int>(m_text.size());
    return rest.size() >= kShortestSentence ? QStringList{rest} : QStringList{};
}

void SentenceStreamReactions::reset() {
    m_text.clear();
    m_consumed = 0;
}

const QStringList& reactionFaces() {
    static const QStringList faces = {
        "grinning_face_3d.png",          "grinning_face_with_big_eyes_3d.png",
        "face_with_tears_of_joy_3d.png", "winking_face_3d.png",
        "relieved_face_3d.png",          "neutral_face_3d.png",
        "thinking_face_3d.png",          "hushed_face_3d.png",
        "astonished_face_3d.png",        "pensive_face_3d.png",
    };
    return faces;
}

QString pickEmojiForSentence(const QString& sentence) {
    const QString trimmed = sentence.trimmed();
    if (trimmed.isEmpty()) {
        return reactionFaces().at(static_cast<qsizetype>(hash32(sentence) % 10));
    }
    const QString lower = trimmed.toLower();
    int words = 0;
    int positive = 0;
    int negative = 0;
    for (QRegularExpressionMatchIterator it = wordPattern().globalMatch(lower); it.hasNext();) {
        const QString word = it.next().captured(0);
        ++words;
        positive += positiveWords().contains(word) ? 1 : 0;
        negative += negativeWords().contains(word) ? 1 : 0;
    }
    if (trimmed.count(QLatin1Char('!')) >= 2 || positive >= 2) {
        return QStringLiteral("face_with_tears_of_joy_3d.png");
    }
    if (trimmed.count(QLatin1Char('?')) >= 1) {
        return QStringLiteral("astonished_face_3d.png");
    }
    if (positive > negative) {
        return QStringLiteral("grinning_face_3d.png");
    }
    if (negative > positive) {
        return QStringLiteral("pensive_face_3d.png");
    }
    if (words < 4) {
        return QStringLiteral("neutral_face_3d.png");
    }
    return reactionFaces().at(static_cast<qsizetype>(hash32(trimmed) % 10));
}

std::uint32_t hash32(const QString& text) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}
