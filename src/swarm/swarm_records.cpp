/*
 * Converts the swarm store's records to JSON and back, from the store data through groups to
 * members, results and their votes. One SwarmFileRead travels by reference through a whole read:
 * it supplies the current time, new ids and the persona catalog, and collects the partial flag.
 * Damage is met in two ways: a list of the wrong shape throws and ends the read, while a file name
 * or id that fails its check is dropped alone and marks the read as partial.
 */
#include "swarm/swarm_records.h"

#include <stdexcept>
#include <string>

#include "app/safe_file_name.h"
#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

// Has to equal the prefix that swarm_live::emojiAsset() puts before a persona file; if they
// differ, stored vote pictures are dropped on reading.
const QString kEmojiAssetPrefix = QStringLiteral("assets/emoji/");

// The elements of an array member, each an object; an absent or null member gives none.
std::vector<const KessalJson*> objectsAt(const KessalJson& object, const char* key) {
    // The pointers lead into the given object, without copies, so it must outlive the result and
    // stay unchanged.
    std::vector<const KessalJson*> elements;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return elements;
    }
    if (!found->is_array()) {
        // Throwing, rather than returning an empty list, keeps a damaged member from passing for a
        // list with no entries.
        throw std::runtime_error(std::string("\"") + key + "\" is not an array");
    }
    for (const KessalJson& element : *found) {
        if (!element.is_object()) {
            throw std::runtime_error(std::string("an element of \"") + key + "\" is not an object");
        }
        elements.push_back(&element);
    }
    return elements;
}

// The date-time text at the key; the current time when it is absent or not a date-time.
SwarmDateTime dateTimeAt(const KessalJson& object, const char* key, const SwarmFileRead& read) {
    const std::optional<QString> text = json_member::checkedTextAt(object, key);
    return text ? SwarmDateTime::parse(*text).value_or(read.now) : read.now;
}

bool catalogHasFile(const SwarmFileRead& read, const QString& file) {
    // Without a catalog no file can be confirmed, so each stored persona picture is dropped and
    // the read becomes partial.
    if (read.personas == nullptr) {
        return false;
    }
    for (const EmojiPersonaRef& persona : *read.personas) {
        if (persona->file == file) {
            return true;
        }
    }
    return false;
}

// The value when `safe` holds it; else none, and the read counts as partial.
std::optional<QString> keptWhen(std::optional<QString> value, bool safe, SwarmFileRead& read) {
    // A value that was absent from the start does not make the read partial; just a present one
    // that fails its check does. The flag is set and not cleared here, so one dropped value marks
    // the whole read.
    if (value && !safe) {
        read.partial = true;
        return std::nullopt;
    }
    return value;
}

void putText(KessalJson& object, const char* key, const std::optional<QString>& value) {
    // An absent value leaves its key out instead of writing null. An empty text is still a value
    // and is written.
    if (value) {
        object[key] = value->toStdString();
    }
}

// Works for a record type with toJson(). Starting from array() makes an empty list "[]"; a
// default-constructed JSON value would be null.
template <typename Record>
KessalJson arrayOf(const std::vector<Record>& records) {
    KessalJson array = KessalJson::array();
    for (const Record& record : records) {
        array.push_back(record.toJson());
    }
    return array;
}

// Reads the elements in file order, which the lists keep. An exception from one element leaves the
// function, so no shortened list is returned.
template <typename Record>
std::vector<Record> recordsAt(const KessalJson& object, const char* key, SwarmFileRead& read) {
    std::vector<Record> records;
    for (const KessalJson* element : objectsAt(object, key)) {
        records.push_back(Record::fromJson(*element, read));
    }
    return records;
}

}  // namespace

// ---- SwarmMember ----

SwarmMember SwarmMember::fromPersona(const EmojiPersona& persona) {
    // The persona's texts are copied into the member, so the member can be shown and written
    // without looking the persona up again.
    SwarmMember member;
    member.type = SwarmMemberType::emojiPersona;
    member.personaId = persona.id;
    member.personaName = persona.name;
    member.personaFile = persona.file;
    member.personaSysPrompt = persona.sysPrompt;
    return member;
}

// The prefix keeps the two kinds apart even when their ids look alike: persona 7 gives "emoji:7",
// an entity with id "7" gives "entity:7". Members of one kind without an id share the bare prefix
// as their key.
QString SwarmMember::memberKey() const {
    if (type == SwarmMemberType::emojiPersona) {
        return QStringLiteral("emoji:") + (personaId ? QString::number(*personaId) : QString());
    }
    return QStringLiteral("entity:") + entityId.value_or(QString());
}

KessalJson SwarmMember::toJson() const {
    // Whichever fields are set get written, whatever the type; fromJson() then reads back just
    // those that belong to the type.
    KessalJson object = KessalJson::object();
    object["type"] = type == SwarmMemberType::emojiPersona ? "emojiPersona" : "entity";
    putText(object, "entityId", entityId);
    putText(object, "entityName", entityName);
    // The id is written as a number, and 0 is an id like others, since presence is what is tested.
    if (personaId) {
        object["personaId"] = *personaId;
    }
    putText(object, "personaName", personaName);
    putText(object, "personaFile", personaFile);
    putText(object, "personaSysPrompt", personaSysPrompt);
    return object;
}

SwarmMember SwarmMember::fromJson(const KessalJson& object, SwarmFileRead& read) {
    SwarmMember member;
    // An absent or unknown type takes the entity branch, which leaves the member's type at its
    // default.
    if (json_member::checkedTextAt(object, "type") == QStringLiteral("emojiPersona")) {
        member.type = SwarmMemberType::emojiPersona;
        member.personaId = json_member::checkedInt64At(object, "personaId", json_member::IntRule::Strict);
        member.personaName = json_member::checkedTextAt(object, "personaName");
        const std::optional<QString> file = json_member::checkedTextAt(object, "personaFile");
        // The file is tested for presence before it is dereferenced. When the catalog does not
        // list it, the member loses its picture but keeps its id, name and prompt, so it is still
        // a voter.
        member.personaFile = keptWhen(file, file && catalogHasFile(read, *file), read);
        member.personaSysPrompt = json_member::checkedTextAt(object, "personaSysPrompt");
    } else {
        const std::optional<QString> id = json_member::checkedTextAt(object, "entityId");
        // An id that does not pass isSafeFileName() is dropped while the name stays; memberKey()
        // then gives the bare "entity:".
        member.entityId = keptWhen(id, id && isSafeFileName(*id), read);
        member.entityName = json_member::checkedTextAt(object, "entityName");
    }
    return member;
}

// ---- SwarmVoteEntry ----

KessalJson SwarmVoteEntry::toJson() const {
    KessalJson object = KessalJson::object();
    object["memberName"] = memberName.toStdString();
    // Left out for a voter without a picture, unlike the texts around it, which are written even
    // when empty.
    putText(object, "memberEmojiAsset", memberEmojiAsset);
    object["fullResponse"] = fullResponse.toStdString();
    object["voteWord"] = voteWord.toStdString();
    return object;
}

SwarmVoteEntry SwarmVoteEntry::fromJson(const KessalJson& object, SwarmFileRead& read) {
    SwarmVoteEntry entry;
    entry.memberName = json_member::checkedTextAt(object, "memberName").value_or(QString());
    const std::optional<QString> asset = json_member::checkedTextAt(object, "memberEmojiAsset");
    // The prefix is cut off before the lookup, because the catalog holds bare file names:
    // "assets/emoji/cat.png" is looked up as "cat.png". A path outside that folder fails at the
    // prefix.
    const bool known =
        asset && asset->startsWith(kEmojiAssetPrefix) && catalogHasFile(read, asset->mid(kEmojiAssetPrefix.size()));
    entry.memberEmojiAsset = keptWhen(asset, known, read);
    entry.fullResponse = json_member::checkedTextAt(object, "fullResponse").value_or(QString());
    entry.voteWord = json_member::checkedTextAt(object, "voteWord").value_or(QString());
    return entry;
}

// ---- SwarmResult ----

KessalJson SwarmResult::toJson() const {
    KessalJson object = KessalJson::object();
    object["id"] = id.toStdString();
    object["question"] = question.toStdString();
    object["votes"] = arrayOf(votes);
    // Written without a zone, so SwarmDateTime::parse() takes it as local time when it is read
    // again.
    object["at"] = at.toText().toStdString();
    return object;
}

SwarmResult SwarmResult::fromJson(const KessalJson& object, SwarmFileRead& read) {
    SwarmResult result;
    const std::optional<QString> id = json_member::checkedTextAt(object, "id");
    // newId() is called just when the id is absent, so existing ids survive a read and write round
    // trip.
    result.id = id ? *id : read.newId();
    result.question = json_member::checkedTextAt(object, "question").value_or(QString());
    result.votes = recordsAt<SwarmVoteEntry>(object, "votes", read);
    result.at = dateTimeAt(object, "at", read);
    return result;
}

// ---- SwarmGroup ----

KessalJson SwarmGroup::toJson() const {
    KessalJson object = KessalJson::object();
    object["id"] = id.toStdString();
    object["name"] = name.toStdString();
    object["members"] = arrayOf(members);
    object["results"] = arrayOf(results);
    object["createdAt"] = createdAt.toText().toStdString();
    return object;
}

SwarmGroup SwarmGroup::fromJson(const KessalJson& object, SwarmFileRead& read) {
    SwarmGroup group;
    const std::optional<QString> id = json_member::checkedTextAt(object, "id");
    group.id = id ? *id : read.newId();
    // The default name is for a list stored without one, so that its row still has a text.
    group.name = json_member::checkedTextAt(object, "name").value_or(QStringLiteral("Swarm"));
    group.members = recordsAt<SwarmMember>(object, "members", read);
    // Results are nested reads with the same SwarmFileRead, so a picture dropped from a vote deep
    // inside also marks the file's read as partial.
    group.results = recordsAt<SwarmResult>(object, "results", read);
    group.createdAt = dateTimeAt(object, "createdAt", read);
    return group;
}

// ---- SwarmStoreData ----

KessalJson SwarmStoreData::toJson() const {
    KessalJson object = KessalJson::object();
    object["groups"] = arrayOf(groups);
    return object;
}

SwarmStoreData SwarmStoreData::fromJson(const KessalJson& object, SwarmFileRead& read) {
    // An absent or null "groups" gives a store without lists, not an error.
    return {recordsAt<SwarmGroup>(object, "groups", read)};
}
