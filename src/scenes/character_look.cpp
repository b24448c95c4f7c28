/*
 * Copies a buddy's look and turns looks and saved buddies into JSON. Pupil, cheek and body style
 * are taken from a default look both in the copy and in the saved object, so changed values of
 * these fields reach neither.
 */
#include "scenes/character_look.h"

#include <algorithm>

#include "base/kessal_json.h"

namespace {

// The microseconds within the millisecond, from the id's microsecond clock; 0 for an id of another form.
int microsWithinMillisecond(const QString& id) {
    bool digits = false;
    const qulonglong micros = id.toULongLong(&digits);
    // An id ending in 123456 gives 456, the part that a millisecond time cannot hold.
    return digits ? static_cast<int>(micros % 1000) : 0;
}

}  // namespace

CharacterLook CharacterLook::copy() const {
    // Starts from the defaults and copies field by field; a new field of the look keeps its
    // default in the copy until it is added here.
    CharacterLook look;
    look.bodyColor = bodyColor;
    look.eyeColor = eyeColor;
    look.pedestalColor = pedestalColor;
    look.backgroundColor = backgroundColor;
    look.eyeStyle = eyeStyle;
    look.scale = scale;
    look.voiceBubble = voiceBubble;
    return look;
}

KessalJson CharacterLook::colorParts() const {
    return KessalJson{{"body", bodyColor}, {"eye", eyeColor}, {"pedestal", pedestalColor}, {"bg", backgroundColor}};
}

KessalJson SavedCharacter::toJson() const {
    const CharacterLook fixed;
    QString createdText = createdAt.toLocalTime().toString("yyyy-MM-dd'T'HH:mm:ss.zzz");
    if (const int micros = microsWithinMillisecond(id); micros != 0) {
        // Padded to three digits so that the digits keep their place: 7 microseconds after ".123"
        // give ".123007", not ".1237".
        createdText += QStringLiteral("%1").arg(micros, 3, 10, QChar('0'));
    }
    // The pedestal and background colours are not written to the character's file.
    KessalJson object = KessalJson::object();
    object["id"] = id.toStdString();
    object["name"] = name.toStdString();
    object["created_at"] = createdText.toStdString();
    object["body_style"] = fixed.bodyStyle;
    object["eye_style"] = look.eyeStyle;
    object["scale"] = look.scale;
    object["body_color"] = look.bodyColor;
    object["eye_color"] = look.eyeColor;
    object["pupil_color"] = fixed.pupilColor;
    object["cheek_color"] = fixed.cheekColor;
    object["voice_bubble"] = std::clamp(look.voiceBubble, 0, 2);
    return object;
}
