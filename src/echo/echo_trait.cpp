/*
 * Turns an echo trait into the forms the rest of the code reads: JSON, a colon-joined species key,
 * a codex number, and the texts and colour shown for it. The key is the root of identity here,
 * since the codex number is hashed from it and changes whenever a field in it does. The display
 * methods share one order of choice, in which an emoji persona or a cue on act 0 is tested before
 * the act's fixed text. Unknown acts, roles and biomes fall through to a fallback instead of
 * failing.
 */
#include "echo/echo_trait.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <QString>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "echo/echo_act_keys.h"

namespace {

using Json = nlohmann::ordered_json;

// A whole decimal integer with an optional sign, fitting int64; none for anything else.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    // std::from_chars takes a minus but no plus, so the plus is dropped here. The inner test keeps
    // "+-5" from then being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Stopping before the end means trailing text, so "12a" is refused along with empty text and
    // values that overflow.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> splitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept, so the result has one part more than the text has colons: "a::b" gives
    // "a", "" and "b".
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', start)) {
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

QColor echoLerpColor(const QColor& from, const QColor& to, double t) {
    // t is not clamped, so callers keep it within 0..1. From 107 to 73 at 0.5 gives 90.
    const auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

std::string echoBiomeName(std::int64_t biomeId) {
    static const char* const names[] = {"Water", "Forest", "Desert", "Crystal", "Volcanic", "Jelly", "Void"};
    return biomeId >= 0 && biomeId < 7 ? names[biomeId] : "Unknown";
}

EchoTrait EchoTrait::fromJson(const Json& object) {
    json_member::requireObject(object, "an echo trait");
    EchoTrait trait;
    trait.act = json_member::checkedInt64At(object, "act", json_member::IntRule::Round).value_or(0);
    trait.actCue = json_member::checkedStringAt(object, "act_cue").value_or(std::string());
    trait.hue = json_member::checkedInt64At(object, "hue", json_member::IntRule::Round).value_or(0);
    trait.biomeId = json_member::checkedInt64At(object, "biome_id", json_member::IntRule::Round).value_or(0);
    trait.role = json_member::checkedStringAt(object, "role").value_or("mend");
    return trait;
}

Json EchoTrait::toJson() const {
    // The ordered JSON type keeps the members in the order written here.
    return Json{{"act", act}, {"act_cue", actCue}, {"hue", hue}, {"biome_id", biomeId}, {"role", role}};
}

std::string EchoTrait::key() const {
    return std::string(echoActKeyName(act)) + ":" + std::to_string(hue) + ":" + actCue + ":" + std::to_string(biomeId) +
           ":" + role;
}

std::string EchoTrait::normalizeTraitKey(const std::string& key) {
    std::vector<std::string> parts = splitAtColons(key);
    // A cue that itself holds a colon yields six or more parts, and such a key comes back
    // untouched.
    if (parts.size() != 5) {
        return key;
    }
    const std::optional<std::int64_t> act = parseInteger(parts[0]);
    if (!act) {
        return key;
    }
    // The last four parts are copied as text without being parsed, so an odd hue or biome survives
    // as it was.
    return std::string(echoActKeyName(*act)) + ":" + parts[1] + ":" + parts[2] + ":" + parts[3] + ":" + parts[4];
}

std::int64_t EchoTrait::dexNumber() const {
    std::uint32_t hash = 0;
    for (const char16_t unit : QString::fromStdString(key()).toStdU16String()) {
        // Unsigned wrap-around is harmless because the mask keeps only low bits. For the text "ab"
        // the hash is 97 * 31 + 98 = 3105, which would make the number 3106.
        hash = (hash * 31u + unit) & 0x7FFFFFFFu;
    }
    // The remainder folds the hash into 9999 values, so two species can share a number; use key()
    // to tell them apart.
    return static_cast<std::int64_t>(hash % 9999u) + 1;
}

std::optional<std::int64_t> EchoTrait::emojiPersonaId() const {
    if (act != 0 || actCue.size() < 2 || actCue.front() != 'e') {
        return std::nullopt;
    }
    const std::optional<std::int64_t> id = parseInteger(std::string_view(actCue).substr(1));
    // "e12" gives 12, while "e0" and "e-3" parse but are refused here.
    return id && *id > 0 ? id : std::nullopt;
}

std::string EchoTrait::actDisplayName() const {
    switch (act) {
        case 0:
            return "Emoji";
        case 1:
            return "Spin";
        case 2:
            return "Anchor";
        case 3:
            return "Pulse";
        default:
            return "?";
    }
}

std::string EchoTrait::displayLabel() const {
    if (emojiPersonaId() || (act == 0 && !actCue.empty())) {
        return actCue;
    }
    return actDisplayName();
}

std::string EchoTrait::roleLabel() const {
    if (role == "mend") {
        return "Mend";
    }
    if (role == "rift") {
        return "Rift";
    }
    if (role == "weft") {
        return "Weft";
    }
    if (role == "bulwark") {
        return "Bulwark";
    }
    // An unlisted role is shown as its raw text.
    return role;
}

std::string EchoTrait::biomeLabel() const {
    return echoBiomeName(biomeId);
}

std::string EchoTrait::glyph() const {
    // This has to precede the cue test, which a persona also passes and which would show the bare
    // "e12".
    if (emojiPersonaId()) {
        return "🎭";
    }
    if (act == 0 && !actCue.empty()) {
        return actCue;
    }
    switch (act) {
        case 1:
            return "↻";
        case 2:
            return "⚓";
        case 3:
            return "◉";
        default:
            return "✦";
    }
}

QColor EchoTrait::hueColor() const {
    // A C++ remainder takes the sign of its left side, so 12 is added before the second one: hue
    // -1 becomes 11, not -1. t therefore runs from 0 to 11/12 and stops short of the second
    // colour.
    const double t = static_cast<double>((hue % 12 + 12) % 12) / 12.0;
    return echoLerpColor(QColor::fromRgba(0xFF6B4CFF), QColor::fromRgba(0xFF49E5FF), t);
}

std::string EchoTrait::actDescription() const {
    switch (act) {
        case 0:
            return actCue.empty() ? "Emoji act" : "Emoji cue " + actCue;
        case 1:
            return "Spin · rotate_x";
        case 2:
            return "Anchor · hold position";
        case 3:
            return "Pulse reflex";
        default:
            return actCue.empty() ? "?" : actCue;
    }
}

std::string EchoTrait::dexSubtitle() const {
    if (emojiPersonaId()) {
        return "Emoji persona · " + actCue;
    }
    if (act == 0 && !actCue.empty()) {
        return "Emoji · " + actCue;
    }
    return actDescription();
}

EchoCodexEntry EchoCodexEntry::fromJson(const Json& object) {
    json_member::requireObject(object, "a codex entry");
    EchoCodexEntry entry;
    if (const Json* trait = json_member::at(object, "trait")) {
        // Errors thrown for a malformed trait pass through, so the whole entry is refused.
        entry.trait = EchoTrait::fromJson(*trait);
    }
    entry.count = json_member::checkedInt64At(object, "count", json_member::IntRule::Round).value_or(0);
    return entry;
}

Json EchoCodexEntry::toJson() const {
    return Json{{"trait", trait.toJson()}, {"count", count}};
}
