/*
 * Cuts a streamed reply into sentences and picks a face for each. The splitter is fed the whole
 * text so far on every drain and remembers how far it has cut, so a sentence comes out once; a
 * final flush then takes the rest that has no end mark. Choosing a face keeps no state: word lists
 * and punctuation decide first, and a hash of the text settles what they leave open.
 */
#include "chat/sentence_reactions.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool endsASentence(QChar c) {
    return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026';
}

// The white space a sentence takes after its end: the C0 spaces and every Unicode separator.
bool followsASentence(QChar c) {
    if (c.unicode() >= 0x09 && c.unicode() <= 0x0d) {
        return true;
    }
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// Matches only a to z and the apostrophe, so the text must be lower-cased first. "don't" is one
// word, and digits make none.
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
    // Only the length is compared: a text at least as long is taken to continue the one before.
    if (text.size() < m_consumed) {
        reset();
    }
    // Kept for flushTail, which gets no text of its own.
    m_text = text;
    QStringList sentences;
    const qsizetype size = m_text.size();
    qsizetype position = m_consumed;
    // One pass over the new text: a sentence runs up to and over a run of end marks and takes the white space
    // after them; a rest without an end mark waits for more.
    for (;;) {
        qsizetype end = position;
        while (end < size && !endsASentence(m_text[end])) {
            ++end;
        }
        // `position` stays at the start of the unfinished sentence, so the next drain reads it
        // again from there.
        if (end == size) {
            break;
        }
        // Takes a whole run such as "?!" as one end. In "Hello there?! Bye now." the first
        // sentence is 13 units long and the next starts at 14.
        while (end < size && endsASentence(m_text[end])) {
            ++end;
        }
        const QString sentence = QStringView(m_text).sliced(position, end - position).trimmed().toString();
        // A short sentence is dropped yet still consumed, not joined to the next one. This also
        // swallows a further "!" that streams in after its sentence was already cut.
        if (sentence.size() >= kShortestSentence) {
            sentences << sentence;
        }
        while (end < size && followsASentence(m_text[end])) {
            ++end;
        }
        position = end;
    }
    m_consumed = static_cast<int>(position);
    return sentences;
}

QStringList SentenceStreamReactions::flushTail() {
    const QString rest = m_text.mid(m_consumed).trimmed();
    // Consumed even when too short to return, so a second flush gives nothing.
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
        // Trimming left nothing to hash, so the blank text itself picks the face.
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
    // The tests run in order and the first that fits wins: "Great, thanks?" has two positive words
    // and gets this face, not the one for questions.
    if (trimmed.count(QLatin1Char('!')) >= 2 || positive >= 2) {
        return QStringLiteral("face_with_tears_of_joy_3d.png");
    }
    if (trimmed.count(QLatin1Char('?')) >= 1) {
        return QStringLiteral("astonished_face_3d.png");
    }
    // A tie, such as one word of each kind, falls through to the word count.
    if (positive > negative) {
        return QStringLiteral("grinning_face_3d.png");
    }
    if (negative > positive) {
        return QStringLiteral("pensive_face_3d.png");
    }
    // Text without Latin letters counts no words and ends here too, however long it is.
    if (words < 4) {
        return QStringLiteral("neutral_face_3d.png");
    }
    // The same sentence gets the same face each time. The 10 must not exceed the number of faces.
    return reactionFaces().at(static_cast<qsizetype>(hash32(trimmed) % 10));
}

std::uint32_t hash32(const QString& text) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // Without the cast, a byte from 0x80 up could be sign-extended where char is signed and
        // change the upper bits of the hash.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}
