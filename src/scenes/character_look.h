#pragma once

#include <cstdint>

#include <QDateTime>
#include <QString>

#include "base/kessal_json_fwd.h"

// The look of a buddy; colours are 32-bit ARGB.
struct CharacterLook {
    std::uint32_t bodyColor = 0xFF73B8F2;
    std::uint32_t eyeColor = 0xFFFAFAFF;
    std::uint32_t pupilColor = 0xFF1E2438;
    std::uint32_t cheekColor = 0xFFFF8C9A;
    std::uint32_t pedestalColor = 0xFF47526A;
    std::uint32_t backgroundColor = 0xFF1E1833;
    int bodyStyle = 1;
    int eyeStyle = 0;
    int scale = 100;
    int voiceBubble = 0;

    // Pupil, cheek and body style take their fixed values.
    CharacterLook copy() const;
    // {"body", "eye", "pedestal", "bg"} → colour, in that order.
    KessalJson colorParts() const;
};

// A saved buddy.
struct SavedCharacter {
    QString id;
    QString name;
    CharacterLook look;
    QDateTime createdAt;  // local time, to the millisecond

    // The character file's object, in file order. "created_at" is createdAt to the millisecond, followed by the
    // microseconds within that millisecond taken from the id (the save's microsecond clock) when they are not 0.
    KessalJson toJson() const;
};
