/*
 * Converts between instants in microseconds and ISO-8601 text. Writing splits an instant into wall
 * fields, in UTC or local time, and both ways share one formatter. Parsing moves a cursor over the
 * text once from left to right, checks each field as it is read, and then turns the wall time into
 * an instant, either with the offset found in the text or with the local zone's offset at that
 * time. Any mismatch ends the parse with no value.
 */
#include "infer_report/telemetry_time.h"

#include <cstdio>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

using namespace std::chrono;

// A broken-down time with no zone of its own. The microsecond field carries the whole fraction of
// the second, 0 to 999999, milliseconds included.
struct WallFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

std::string wallText(const WallFields& f, bool utc) {
    char buffer[64];
    // The fraction is split so that three digits are enough for whole milliseconds: 45000 gives
    // .045, while 45120 gives 45 and 120, written as .045120.
    const int millis = f.microsecond / 1000;
    const int subMillis = f.microsecond % 1000;
    if (subMillis != 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%03d", f.year, f.month, f.day, f.hour,
                      f.minute, f.second, millis, subMillis);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour,
                      f.minute, f.second, millis);
    }
    return std::string(buffer) + (utc ? "Z" : "");
}

// Walks the text once, taking characters and fixed-width numbers.
class Cursor {
public:
    // Only the view is kept, so the characters must outlive the cursor.
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool take(char c) {
        if (!atEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool peekDigit() const { return !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9'; }
    // Takes exactly this many digits or nothing: the position moves only after all of them have
    // passed, so a failed read leaves the cursor where it was. The position never passes the end,
    // so the subtraction can't wrap.
    std::optional<int> number(std::size_t digits) {
        if (m_text.size() - m_pos < digits) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = m_text[m_pos + i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        m_pos += digits;
        return value;
    }
    // A fraction of a second in microseconds (digits beyond the sixth dropped); nothing without a digit.
    std::optional<int> fractionMicros() {
        if (!peekDigit()) {
            return std::nullopt;
        }
        int micros = 0;
        // The weight of the first digit after the point. For .25 the sum is 2 * 100000 + 5 * 10000
        // = 250000. After six digits the weight is 0, so further digits are consumed but add
        // nothing.
        int scale = 100000;
        while (peekDigit()) {
            micros += (m_text[m_pos] - '0') * scale;
            scale /= 10;
            ++m_pos;
        }
        return micros;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The zone offset in minutes east of UTC; nothing when the text has no zone. False when the zone is malformed.
bool readZone(Cursor& cursor, std::optional<int>& offsetMinutes) {
    // The result is ignored because the blank is optional. A single blank at the very end
    // therefore also passes, as a text without a zone.
    cursor.take(' ');
    if (cursor.take('Z') || cursor.take('z')) {
        offsetMinutes = 0;
        return true;
    }
    int sign = 0;
    if (cursor.take('+')) {
        sign = 1;
    } else if (cursor.take('-')) {
        sign = -1;
    } else {
        // Without a sign, the text is good only if nothing is left. The offset stays unset, which
        // the parser takes as local time.
        return cursor.atEnd();
    }
    const auto hours = cursor.number(2);
    if (!hours || *hours > 23) {
        return false;
    }
    int minutes = 0;
    // Hours alone may end the text, as in +02. Anything after them must be two minute digits, with
    // or without a colon, so "+02:" fails.
    if (!cursor.atEnd()) {
        cursor.take(':');
        const auto read = cursor.number(2);
        if (!read || *read > 59) {
            return false;
        }
        minutes = *read;
    }
    // The sign covers the minutes too: -05:30 gives -(5 * 60 + 30) = -330.
    offsetMinutes = sign * (*hours * 60 + minutes);
    return true;
}

// The instant of a local wall time (given as if it were UTC): the zone's offset there, taken once more at the
// result so that a change of offset in between (daylight saving) is followed.
sys_seconds fromLocalWall(sys_seconds wall) {
    const auto offsetAt = [](sys_seconds instant) {
        return seconds(
            QDateTime::fromSecsSinceEpoch(instant.time_since_epoch().count(), Qt::LocalTime).offsetFromUtc());
    };
    // Example for a zone that goes from +1 to +2 at 01:00 UTC: wall time 01:30 read as UTC falls
    // after the change and gives +2, which leads to 23:30 the day before. The offset there is +1,
    // so the result is 00:30 UTC, which is right; the first offset alone would be an hour off.
    return wall - offsetAt(wall - offsetAt(wall));
}

}  // namespace

std::string isoUtcText(TelemetryInstant instant) {
    // Rounding down, not toward zero, keeps the time of day from going negative before 1970: one
    // microsecond before the epoch becomes 1969-12-31T23:59:59.999999.
    const auto day = floor<days>(instant);
    const year_month_day ymd(day);
    const hh_mm_ss<microseconds> time(instant - day);
    return wallText({static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(time.hours().count()),
                     static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                     static_cast<int>(time.subseconds().count())},
                    true);
}

std::string isoLocalText(TelemetryInstant instant) {
    // QDateTime counts in milliseconds, so the microseconds below that are set aside here and
    // added back to the fraction at the end. Rounding down keeps them within 0 to 999, also before
    // 1970.
    const auto millis = floor<milliseconds>(instant);
    const auto subMillis = static_cast<int>((instant - millis).count());
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis.time_since_epoch().count(), Qt::LocalTime);
    const QDate date = local.date();
    const QTime time = local.time();
    return wallText({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                     time.msec() * 1000 + subMillis},
                    false);
}

std::optional<TelemetryInstant> parseIsoDateTime(std::string_view text) {
    Cursor cursor(text);
    WallFields f;
    const auto yearValue = cursor.number(4);
    if (!yearValue) {
        return std::nullopt;
    }
    f.year = *yearValue;
    // The first dash decides the form of the date: with it the second dash is required, without it
    // none is accepted, so 2025-0301 and 202503-01 both fail.
    const bool dashes = cursor.take('-');
    const auto monthValue = cursor.number(2);
    if (!monthValue || (dashes && !cursor.take('-'))) {
        return std::nullopt;
    }
    const auto dayValue = cursor.number(2);
    if (!dayValue) {
        return std::nullopt;
    }
    f.month = *monthValue;
    f.day = *dayValue;
    // The two-digit reads allow values up to 99; ok() checks them against the calendar, including
    // the length of the month and leap years.
    const year_month_day ymd{year{f.year}, month{static_cast<unsigned>(f.month)}, day{static_cast<unsigned>(f.day)}};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    std::optional<int> offsetMinutes;
    if (cursor.take('T') || cursor.take('t') || cursor.take(' ')) {
        const auto hourValue = cursor.number(2);
        if (!hourValue || *hourValue > 23) {
            return std::nullopt;
        }
        f.hour = *hourValue;
        // A colon must be followed by a digit, so "10:" fails, while "10", "1030" and "10:30"
        // pass. The same rule holds before the seconds.
        if (cursor.take(':') && !cursor.peekDigit()) {
            return std::nullopt;
        }
        if (cursor.peekDigit()) {
            const auto minuteValue = cursor.number(2);
            if (!minuteValue || *minuteValue > 59) {
                return std::nullopt;
            }
            f.minute = *minuteValue;
            if (cursor.take(':') && !cursor.peekDigit()) {
                return std::nullopt;
            }
            if (cursor.peekDigit()) {
                const auto secondValue = cursor.number(2);
                if (!secondValue || *secondValue > 59) {
                    return std::nullopt;
                }
                f.second = *secondValue;
                if (cursor.take('.') || cursor.take(',')) {
                    const auto micros = cursor.fractionMicros();
                    if (!micros) {
                        return std::nullopt;
                    }
                    f.microsecond = *micros;
                }
            }
        }
        // The zone is read after whichever field came last, so an offset may follow the hour
        // directly, as in T10+02. The end check turns away leftover text after a zone.
        if (!readZone(cursor, offsetMinutes) || !cursor.atEnd()) {
            return std::nullopt;
        }
    } else if (!cursor.atEnd()) {
        // A date alone can't carry a zone: 2025-03-01Z ends here. A plain date goes on with zero
        // time fields, which means local midnight.
        return std::nullopt;
    }
    const auto wall = sys_days(ymd) + hours(f.hour) + minutes(f.minute) + seconds(f.second);
    if (offsetMinutes) {
        // The offset is east of UTC, so it is subtracted: 10:00 at +02:00 is 08:00 UTC.
        return TelemetryInstant(wall - minutes(*offsetMinutes) + microseconds(f.microsecond));
    }
    // The local conversion works in whole seconds, so the fraction joins only afterwards.
    return TelemetryInstant(fromLocalWall(wall) + microseconds(f.microsecond));
}
