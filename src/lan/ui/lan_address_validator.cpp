/*
 * Judges address text as it is typed, answering Invalid for what no further typing at the end can
 * repair and Intermediate for what may still grow. check() trims the text and picks the form with
 * or without a port; from there a colon leads to the IPv6 rules, and text without one to the
 * dotted quad or host name rules. The helpers are pure functions on views of the caller's string,
 * and a composite form takes the weaker result of its parts. A line edit refuses a keystroke that
 * makes its text Invalid, so a prefix judged too strictly would block typing the whole address.
 */
#include "lan/ui/lan_address_validator.h"

#include <algorithm>

namespace {

using State = QValidator::State;

constexpr qsizetype kMaxHostNameLength = 253;
constexpr qsizetype kMaxLabelLength = 63;
// Six full groups with their colons take 6 * 5 = 30 characters and a full dotted quad 15, together
// 45. The zone and brackets are cut off before this is compared.
constexpr qsizetype kMaxIpv6Length = 45;
constexpr int kMaxPort = 65535;

// ASCII digits alone count; QChar::isDigit() would also let digits of other scripts through.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The states order Invalid < Intermediate < Acceptable, so the weaker of two is their minimum.
State weaker(State a, State b) {
    return std::min(a, b);
}

// A decimal number without a leading zero, of at most `maxDigits` digits and at most `maxValue`.
State checkNumber(QStringView digits, qsizetype maxDigits, int maxValue) {
    if (digits.isEmpty()) {
        return State::Intermediate;
    }
    // The length is checked before toInt(), so at most 5 digits are converted and the int cannot
    // overflow.
    if (digits.size() > maxDigits || !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return State::Invalid;
    }
    // "0" passes but "01" does not, since some parsers read a leading zero as octal.
    if (digits.size() > 1 && digits.front() == u'0') {
        return State::Invalid;
    }
    return digits.toInt() <= maxValue ? State::Acceptable : State::Invalid;
}

// A dotted quad: four numbers 0..255; fewer, or an empty last one, can still grow.
State checkIpv4(QStringView text) {
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() > 4) {
        return State::Invalid;
    }
    // split() keeps empty parts: "1.2.3." has four, and the empty last one lowers the result to
    // Intermediate. "192.168" has two and starts as Intermediate.
    State state = parts.size() == 4 ? State::Acceptable : State::Intermediate;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A gap before a later part, as in "1..2", cannot be filled by typing on at the end.
        if (parts[i].isEmpty() && i + 1 < parts.size()) {
            return State::Invalid;
        }
        state = weaker(state, checkNumber(parts[i], 3, 255));
    }
    return state;
}

// Dot-separated labels of letters, digits and inner hyphens; one trailing dot is allowed.
State checkHostName(QStringView text) {
    // The trailing dot is dropped before splitting, so it makes no empty label and does not count
    // toward the length. In "a.." one dot remains, and the empty label makes it Invalid.
    QStringView name = text.endsWith(u'.') ? text.chopped(1) : text;
    if (name.isEmpty()) {
        return text.isEmpty() ? State::Intermediate : State::Invalid;
    }
    if (name.size() > kMaxHostNameLength) {
        return State::Invalid;
    }
    State state = State::Acceptable;
    const QList<QStringView> labels = name.split(u'.');
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QStringView label = labels[i];
        const bool last = i + 1 == labels.size();
        if (label.isEmpty() || label.size() > kMaxLabelLength || label.front() == u'-') {
            return State::Invalid;
        }
        if (!std::all_of(label.begin(), label.end(), [](QChar c) { return isLetter(c) || isDigit(c) || c == u'-'; })) {
            return State::Invalid;
        }
        // "my-" can still become "my-pc", but in "my-.lan" or "my-." the label is already
        // finished.
        if (label.back() == u'-') {
            if (!last || text.endsWith(u'.')) {
                return State::Invalid;
            }
            state = State::Intermediate;
        }
    }
    return state;
}

// Letters, digits, dots and hyphens: an IPv4 address when it holds only digits and dots, else a host name.
State checkAddressWithoutColon(QStringView text) {
    const bool dotted = std::all_of(text.begin(), text.end(), [](QChar c) { return isDigit(c) || c == u'.'; });
    return dotted ? checkIpv4(text) : checkHostName(text);
}

// Up to eight hex groups, one "::" gap, an optional dotted quad at the end and an optional "%zone".
State checkIpv6(QStringView text) {
    State state = State::Acceptable;
    // The zone is cut off first because its letters and dots would break the group rules below.
    // "fe80::1%" is Intermediate until a zone character follows.
    if (const qsizetype percent = text.indexOf(u'%'); percent >= 0) {
        const QStringView zone = text.mid(percent + 1);
        const bool zoneChars = std::all_of(zone.begin(), zone.end(), [](QChar c) {
            return isLetter(c) || isDigit(c) || c == u'-' || c == u'_' || c == u'.';
        });
        if (!zoneChars || zone.size() > kMaxLabelLength) {
            return State::Invalid;
        }
        if (zone.isEmpty()) {
            state = State::Intermediate;
        }
        text = text.left(percent);
    }
    if (text.size() > kMaxIpv6Length) {
        return State::Invalid;
    }
    // Split at the colon, a lone ":" would give an empty first part and be refused, and "::1"
    // could not be typed.
    if (text == u":") {
        return State::Intermediate;
    }
    const qsizetype gap = text.indexOf(u"::");
    // Searching from gap + 1 lets the matches overlap, so ":::" is caught as well as "1::2::3".
    if (gap >= 0 && text.indexOf(u"::", gap + 1) >= 0) {
        return State::Invalid;
    }
    const QStringView head = gap >= 0 ? text.left(gap) : text;
    const QStringView tail = gap >= 0 ? text.mid(gap + 2) : QStringView{};

    int groups = 0;
    bool pendingGroup = false;
    // Checks the groups on one side of the gap and adds them to the shared `groups`. `lastSide`
    // marks the side that ends the text, where a dotted quad or an unfinished group may stand.
    auto checkSide = [&](QStringView side, bool lastSide) {
        if (side.isEmpty()) {
            return State::Acceptable;
        }
        State sideState = State::Acceptable;
        const QList<QStringView> parts = side.split(u':');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QStringView part = parts[i];
            const bool lastPart = lastSide && i + 1 == parts.size();
            if (part.isEmpty()) {
                // Only a colon typed before its group may leave one empty.
                if (!lastPart || i == 0) {
                    return State::Invalid;
                }
                pendingGroup = true;
                sideState = State::Intermediate;
            } else if (part.contains(u'.')) {
                if (!lastPart) {
                    return State::Invalid;
                }
                sideState = weaker(sideState, checkIpv4(part));
                // A dotted quad holds 32 bits, as much as two 16-bit groups.
                groups += 2;
            } else {
                if (part.size() > 4 || !std::all_of(part.begin(), part.end(), isHexDigit)) {
                    return State::Invalid;
                }
                ++groups;
            }
        }
        return sideState;
    };
    state = weaker(state, checkSide(head, gap < 0));
    if (state == State::Invalid) {
        return state;
    }
    state = weaker(state, checkSide(tail, true));
    // The gap stands for at least one group, which leaves 7 to write out. A pending group counts
    // too: "1:2:3:4:5:6:7:8:" makes 8 + 1 = 9 and is refused at its last colon.
    const int limit = gap >= 0 ? 7 : 8;
    if (state == State::Invalid || groups + (pendingGroup ? 1 : 0) > limit) {
        return State::Invalid;
    }
    // Without a gap all eight groups are needed, so "fe80:1" is Intermediate. With one, "fe80::"
    // is complete with a single written group.
    return gap < 0 && groups < 8 ? weaker(state, State::Intermediate) : state;
}

State checkAddress(QStringView text) {
    return text.contains(u':') ? checkIpv6(text) : checkAddressWithoutColon(text);
}

// "[v6]", "[v6]:port", "host:port" or any address alone.
State checkAddressWithPort(QStringView text) {
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0) {
            // The bracket still has to be closed, so even a complete address inside is no more
            // than Intermediate.
            return weaker(checkIpv6(text.mid(1)), State::Intermediate);
        }
        const State address = checkIpv6(text.mid(1, close - 1));
        const QStringView rest = text.mid(close + 1);
        if (rest.isEmpty() || address == State::Invalid) {
            return address;
        }
        return rest.front() == u':' ? weaker(address, checkNumber(rest.mid(1), 5, kMaxPort)) : State::Invalid;
    }
    // Exactly one colon is read as host and port first. With none, or with two or more, the text
    // can only be an address alone.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0 || text.indexOf(u':', colon + 1) >= 0) {
        return checkAddress(text);
    }
    // "nas:8080" is settled here. "fe80:a" fails as a port and gets a second chance as the start
    // of an IPv6 address, which makes it Intermediate.
    const State hostAndPort =
        weaker(checkAddressWithoutColon(text.left(colon)), checkNumber(text.mid(colon + 1), 5, kMaxPort));
    // One colon may also start an IPv6 address ("fe80:").
    return hostAndPort != State::Invalid ? hostAndPort : checkIpv6(text);
}

}  // namespace

LanAddressValidator::LanAddressValidator(Port port, QObject* parent) : QValidator(parent), m_port(port) {}

QValidator::State LanAddressValidator::check(const QString& text, Port port) {
    const QStringView trimmed = QStringView(text).trimmed();
    const State state = port == Port::optional ? checkAddressWithPort(trimmed) : checkAddress(trimmed);
    // Intermediate makes a line edit call fixup() when editing ends, which removes the blanks;
    // Acceptable would let them through with the text.
    if (trimmed.size() != text.size() && state == State::Acceptable) {
        return State::Intermediate;
    }
    return state;
}

QValidator::State LanAddressValidator::validate(QString& input, int& /*pos*/) const {
    return check(input, m_port);
}

// Trims and nothing more: an unfinished "192.168." stays unfinished.
void LanAddressValidator::fixup(QString& input) const {
    input = input.trimmed();
}

#include "moc_lan_address_validator.cpp"
