/*
 * Splits the microseconds into whole milliseconds, which QDateTime formats, and a remainder
 * appended by hand.
 */
#include "chat/utc_stamp.h"

#include <QDateTime>
#include <QTimeZone>

QString isoUtcStamp(std::int64_t microsSinceEpoch) {
    std::int64_t ms = microsSinceEpoch / 1000;
    std::int64_t micros = microsSinceEpoch % 1000;
    // Division truncates towards zero, so times before 1970 borrow a millisecond: -1 becomes -1 ms
    // and 999 µs, ending in 59.999999Z.
    if (micros < 0) {
        ms -= 1;
        micros += 1000;
    }
    QString text = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString("yyyy-MM-dd'T'HH:mm:ss.zzz");
    if (micros != 0) {
        text += QStringLiteral("%1").arg(micros, 3, 10, QChar('0'));
    }
    return text + 'Z';
}
