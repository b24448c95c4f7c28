#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// A local date-time of the swarm store's file, to the microsecond (QDateTime keeps milliseconds only, so the
// digits below the millisecond ride along).
struct SwarmDateTime {
    QDateTime local;      // local time, to the millisecond
    int microsecond = 0;  // 0..999, below the millisecond

    // Reads "yyyy-MM-dd", optionally followed by "T" or a space and "HH:mm", ":ss", a fraction of any length
    // (six digits count) and a zone ("Z" or ±HH, ±HHmm, ±HH:mm; a zoned time is turned into local time). None for
    // any other text, a date or time that does not exist, or a moment whose local year is not 1..9999.
    static std::optional<SwarmDateTime> parse(const QString& text);

    // Local time without a zone: "yyyy-MM-ddTHH:mm:ss.zzz", followed by three digits of microseconds only when
    // these are not zero.
    QString toText() const;

    bool operator==(const SwarmDateTime& other) const = default;
};
