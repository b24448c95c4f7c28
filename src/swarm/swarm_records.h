#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "persona/emoji_catalog.h"
#include "swarm/swarm_date_time.h"

// What reading the swarm store's file needs beyond the file: new "sw_" ids and the current time for missing or
// unreadable values, and the persona catalog that persona files and emoji assets must come from. A value dropped
// because it is unsafe (an entity id that is no safe file name, a persona file or emoji asset the catalog does not
// have) sets `partial`, and the file is then kept aside before the next write.
//
// A value of the wrong kind (a "personaId" of 3.5, a "members" element that is a number) throws
// std::runtime_error: the whole file is unusable.
struct SwarmFileRead {
    std::function<QString()> newId;
    SwarmDateTime now;
    const EmojiPersonaList* personas = nullptr;
    bool partial = false;
};

// The kind of a voter; stored by name ("entity", "emojiPersona").
enum class SwarmMemberType : int {
    entity = 0,
    emojiPersona = 1,
};

// One voter: a buddy character or an emoji persona. Only the fields of its kind are set.
struct SwarmMember {
    SwarmMemberType type = SwarmMemberType::entity;
    std::optional<QString> entityId;  // a safe file name (it names the buddy's thread folder)
    std::optional<QString> entityName;
    std::optional<std::int64_t> personaId;
    std::optional<QString> personaName;
    std::optional<QString> personaFile;  // a file of the emoji catalog
    std::optional<QString> personaSysPrompt;

    // A persona voter with the persona's id, name, image file and system prompt.
    static SwarmMember fromPersona(const EmojiPersona& persona);
    // "entity:" + entity id or "emoji:" + persona id, "" standing for a missing id. Two voters with the same key
    // are the same voter of a list.
    QString memberKey() const;

    // "type", then the set fields in the order entityId, entityName, personaId, personaName, personaFile,
    // personaSysPrompt; unset ones are left out.
    KessalJson toJson() const;
    // Any "type" but "emojiPersona" gives an entity voter; only the keys of its kind are read.
    static SwarmMember fromJson(const KessalJson& object, SwarmFileRead& read);

    bool operator==(const SwarmMember&) const = default;
};

// One voter's answer of a finished poll.
struct SwarmVoteEntry {
    QString memberName;
    std::optional<QString> memberEmojiAsset;  // "assets/emoji/" + a catalog file; none for entity voters
    QString fullResponse;
    QString voteWord;  // "yes", "no", "maybe" or ""

    // "memberName", "memberEmojiAsset" (left out when none), "fullResponse", "voteWord".
    KessalJson toJson() const;
    static SwarmVoteEntry fromJson(const KessalJson& object, SwarmFileRead& read);

    bool operator==(const SwarmVoteEntry&) const = default;
};

// One finished poll.
struct SwarmResult {
    QString id;  // "sr_" + milliseconds since the epoch when stored
    QString question;
    std::vector<SwarmVoteEntry> votes;  // in voter order
    SwarmDateTime at;

    // "id", "question", "votes", "at".
    KessalJson toJson() const;
    // A missing id is a new "sw_" id; a missing or unreadable "at" the current time.
    static SwarmResult fromJson(const KessalJson& object, SwarmFileRead& read);

    bool operator==(const SwarmResult&) const = default;
};

// One voter list.
struct SwarmGroup {
    QString id;  // "sw_" id
    QString name;
    std::vector<SwarmMember> members;  // in the order they were added
    std::vector<SwarmResult> results;  // newest first
    SwarmDateTime createdAt;

    // "id", "name", "members", "results", "createdAt".
    KessalJson toJson() const;
    // A missing id is a new one, a missing name "Swarm", a missing or unreadable "createdAt" the current time.
    static SwarmGroup fromJson(const KessalJson& object, SwarmFileRead& read);

    bool operator==(const SwarmGroup&) const = default;
};

// The whole file: {"groups": [...]}.
struct SwarmStoreData {
    std::vector<SwarmGroup> groups;

    KessalJson toJson() const;
    // An absent or null "groups" gives no lists; throws std::runtime_error for a value of the wrong kind anywhere.
    static SwarmStoreData fromJson(const KessalJson& object, SwarmFileRead& read);

    bool operator==(const SwarmStoreData&) const = default;
};
