/*
 * Turns the packaged JSON index into a list of shared, immutable personas and finds them again
 * from saved metadata. EmojiCatalog::load fills a process-wide cache through readIndex on first
 * use and hands out that same list afterwards. A persona's toMeta writes the keys that fromMeta
 * later looks up in such a list.
 */
#include "persona/emoji_catalog.h"

#include <cstdint>
#include <optional>

#include "app/packaged_assets.h"
#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

const QString kIndexAsset = QStringLiteral("assets/emoji/emoji_index.json");

// An empty optional means the index was not read yet; an empty list means it was read and gave
// nothing.
std::optional<EmojiPersonaList>& cache() {
    static std::optional<EmojiPersonaList> list;
    return list;
}

// The text at the key: "" when absent or null, none for a value of another kind.
std::optional<QString> textAt(const KessalJson& element, const char* key) {
    const auto found = element.find(key);
    if (found == element.end() || found->is_null()) {
        return QString();
    }
    if (!found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

// Every element of the index as a persona, or none when any part of it is not as expected.
std::optional<EmojiPersonaList> readIndex() {
    const std::optional<QByteArray> bytes = packaged_assets::read(kIndexAsset);
    if (!bytes) {
        return std::nullopt;
    }
    const KessalJson index = kessal_json::parseOrDiscarded(*bytes);
    if (!index.is_array()) {
        return std::nullopt;
    }
    EmojiPersonaList personas;
    personas.reserve(index.size());
    int id = 0;
    for (const KessalJson& element : index) {
        if (!element.is_object()) {
            return std::nullopt;
        }
        const auto name = textAt(element, "name");
        const auto file = textAt(element, "file");
        const auto sysPrompt = textAt(element, "sys_prompt");
        if (!name || !file || !sysPrompt) {
            return std::nullopt;
        }
        // The id is not taken from the JSON: the first element gets 1, the second 2, so 0 is never
        // a persona's id.
        personas.push_back(std::make_shared<const EmojiPersona>(EmojiPersona{++id, *name, *file, *sysPrompt}));
    }
    return personas;
}

}  // namespace

QString EmojiPersona::assetPath() const {
    return QStringLiteral("assets/emoji/") + file;
}

KessalJson EmojiPersona::toMeta() const {
    KessalJson meta = KessalJson::object();
    // fromMeta reads only the id and the file back; the name is not used for the lookup.
    meta["emoji_id"] = id;
    meta["emoji_name"] = name.toStdString();
    meta["emoji_file"] = file.toStdString();
    return meta;
}

namespace emoji_persona {

EmojiPersonaRef fromMeta(const KessalJson* meta, const EmojiPersonaList& personas) {
    if (meta == nullptr || !meta->is_object()) {
        return nullptr;
    }
    const auto id = meta->find("emoji_id");
    if (id != meta->end() && id->is_number_integer()) {
        // A number that yields no value becomes 0, which matches no catalog id, so the search goes
        // on to the file.
        const std::int64_t wanted = json_member::toInt64(*id, json_member::IntRule::Truncate).value_or(0);
        for (const EmojiPersonaRef& persona : personas) {
            if (persona->id == wanted) {
                return persona;
            }
        }
    }
    // Reached when the id is absent, not an integer or not in the list.
    const auto file = meta->find("emoji_file");
    if (file != meta->end() && file->is_string()) {
        const QString wanted = QString::fromStdString(file->get<std::string>());
        for (const EmojiPersonaRef& persona : personas) {
            if (persona->file == wanted) {
                return persona;
            }
        }
    }
    return nullptr;
}

}  // namespace emoji_persona

const EmojiPersonaList& EmojiCatalog::load() {
    std::optional<EmojiPersonaList>& list = cache();
    if (!list) {
        // A failed read is stored as an empty list, so later calls don't try the file again.
        list = readIndex().value_or(EmojiPersonaList{});
    }
    return *list;
}

// This destroys the list that references from load point to. Personas still held by a shared
// pointer live on, but a reload makes new objects, so pointer comparisons with the old ones fail.
void EmojiCatalog::resetForTesting() {
    cache().reset();
}
