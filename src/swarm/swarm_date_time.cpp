#include "swarm/swarm_date_time.h"

#include <QRegularExpression>

namespace {

// PCRE2 (QRegularExpression); \d matches ASCII digits only without UseUnicodePropertiesOption.
const QRegularExpression& pattern() {
    static const QRegularExpression expression(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    return expression;
}

int number(const QRegularExpressionMatch& match, int group) {
    return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt();
}

// The zone's offset from UTC in seconds; none for a time without a zone.
std::optional<int> zoneOffsetSec(const QString& zone) {
    if (zone.isEmpty()) {
        return std::nullopt;
    }
    if (zone == "Z" || zone == "z") {
        return 0;
    }
    const QString digits = QString(zone.mid(1)).remove(':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    const int offset = (hours * 60 + minutes) * 60;
    return zone.startsWith('-') ? -offset : offset;
}

}  // namespace

std::optional<SwarmDateTime> SwarmDateTime::parse(const QString& text) {
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The fraction's first six digits, padded with zeros on the right.
    const QString fraction = (match.captured(7) + "000000").left(6);
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    const QTime time(number(match, 4), number(match, 5), number(match, 6), fraction.left(3).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const std::optional<int> offset = zoneOffsetSec(match.captured(8));
    QDateTime local =
        offset ? QDateTime(date, time, Qt::UTC).addSecs(-*offset).toLocalTime() : QDateTime(date, time, Qt::LocalTime);
    // A zone can carry the moment past the years that four digits write.
    if (!local.isValid() || local.date().year() < 1 || local.date().year() > 9999) {
        return std::nullopt;
    }
    return SwarmDateTime{std::move(local), fraction.mid(3).toInt()};
}

QString SwarmDateTime::toText() const {
    const QString text = local.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    return microsecond == 0 ? text : text + QStringLiteral("%1").arg(microsecond, 3, 10, QLatin1Char('0'));
}
