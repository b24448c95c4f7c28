#include "swarm/swarm_reply_rules.h"

#include <array>

#include <QRegularExpression>

// The word patterns run on QRegularExpression (PCRE2) without Unicode properties, so \b sees only ASCII letters,
// digits and "_" as word characters, as in ECMAScript; match positions are UTF-16 indexes. The two patterns with
// length bounds ("(.{2,10})\1{2,}" and "^(.{8,320}?[.!?])(?:\s|$)") are scanned by hand instead, because PCRE2
// counts a surrogate pair as one character where the lengths here count UTF-16 units.

namespace swarm_reply {
namespace {

constexpr qsizetype kCapUnits = 280;
constexpr qsizetype kRepeatChunkMin = 2;
constexpr qsizetype kRepeatChunkMax = 10;
constexpr qsizetype kSentenceRunMin = 8;
constexpr qsizetype kSentenceRunMax = 320;
constexpr qsizetype kErrorWordKeepFrom = 13;

// ECMAScript's line terminators: what "." does not match.
bool isLineTerminator(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\u2028' || u == u'\u2029';
}

// ECMAScript's "\s": white space and line terminators.
bool isEcmaSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == u' ' || u == u'\u00A0' ||
           u == u'\u1680' || (u >= u'\u2000' && u <= u'\u200A') || u == u'\u2028' || u == u'\u2029' || u == u'\u202F' ||
           u == u'\u205F' || u == u'\u3000' || u == u'\uFEFF';
}

QString trimmedEnd(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    text.truncate(end);
    return text;
}

// Start of the leftmost run of a 2..10 unit chunk (no line terminator) followed at once by two more copies; -1.
qsizetype repetitionStart(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n; ++start) {
        if (isLineTerminator(text.at(start))) {
            continue;
        }
        for (qsizetype length = kRepeatChunkMin; length <= kRepeatChunkMax && start + 3 * length <= n; ++length) {
            if (isLineTerminator(text.at(start + length - 1))) {
                break;
            }
            const QStringView chunk = QStringView(text).mid(start, length);
            if (QStringView(text).mid(start + length, length) == chunk &&
                QStringView(text).mid(start + 2 * length, length) == chunk) {
                return start;
            }
        }
    }
    return -1;
}

// Length of the first sentence with its end mark: the shortest run of 8..320 units without a line terminator,
// then ".", "!" or "?", then white space or the end of the text; -1 when there is none.
qsizetype firstSentenceLength(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype mark = 0; mark < n && mark <= kSentenceRunMax; ++mark) {
        const QChar c = text.at(mark);
        if (isLineTerminator(c)) {
            return -1;
        }
        if (mark < kSentenceRunMin || (c != u'.' && c != u'!' && c != u'?')) {
            continue;
        }
        if (mark + 1 == n || isEcmaSpace(text.at(mark + 1))) {
            return mark + 1;
        }
    }
    return -1;
}

QString capped(const QString& text) {
    if (text.size() <= kCapUnits) {
        return text;
    }
    qsizetype cut = kCapUnits;
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) {
        --cut;
    }
    return trimmedEnd(text.left(cut)) + QChar(0x2026);
}

const QRegularExpression& errorWords() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b(ImportError|KeyError|IndexError|Traceback|isinstance|getattr|serializer|linestyle)\b)"));
    return pattern;
}

struct VoteWordList {
    const char* word;
    QRegularExpression pattern;
};

const std::array<VoteWordList, 3>& voteWordLists() {
    static const std::array<VoteWordList, 3> lists{{
        {"yes",
         QRegularExpression(QStringLiteral(
             R"(\b(yes|yeah|yep|yup|absolutely|affirmative|agree|agreed|certainly|correct|definitely|indeed|positive|sure|totally|exactly)\b)"))},
        {"no",
         QRegularExpression(QStringLiteral(
             R"(\b(no|nope|nah|never|negative|disagree|incorrect|refuse|reject|decline|denied|against|opposed)\b)"))},
        {"maybe",
         QRegularExpression(QStringLiteral(
             R"(\b(maybe|perhaps|possibly|uncertain|unsure|could be|might|neutral|depends|debatable|unclear|undecided|sort of|kind of|somewhat)\b)"))},
    }};
    return lists;
}

}  // namespace

QString sanitize(const QString& text) {
    QString out = text.trimmed();
    if (out.isEmpty()) {
        return out;
    }
    if (const qsizetype repeat = repetitionStart(out); repeat > 0) {
        out = out.left(repeat).trimmed();
    }
    if (const QRegularExpressionMatch leak = errorWords().match(out);
        leak.hasMatch() && leak.capturedStart() >= kErrorWordKeepFrom) {
        out = out.left(leak.capturedStart()).trimmed();
    }
    if (const qsizetype sentence = firstSentenceLength(out); sentence > 0) {
        return out.left(sentence).trimmed();
    }
    return capped(out);
}

QString parseVoteWord(const QString& text) {
    const QString lower = text.toLower();
    qsizetype best = 999999;
    QString result;
    for (const VoteWordList& list : voteWordLists()) {
        const QRegularExpressionMatch match = list.pattern.match(lower);
        if (match.hasMatch() && match.capturedStart() < best) {
            best = match.capturedStart();
            result = QString::fromLatin1(list.word);
        }
    }
    return result;
}

}  // namespace swarm_reply
