/*
 * Keeps the chat generation settings in a JSON file and hands them to the engine. Loading reads
 * the file, decodes it field by field over the defaults, and accepts the result only as a whole.
 * load and save share one file object, because a damaged file is marked during load and set aside
 * by a later write. A failed read or a storage error while saving does not reach the caller; the
 * chat goes on with the settings it has.
 */
#include "chat/ai_chat_settings.h"

#include <optional>

#include <QDebug>

#include "app/json_store_file.h"
#include "app/storage_error.h"
#include "app/store_files.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"

namespace {

// Reads the fields of a settings object: an absent or null key keeps the field, a value of another kind marks
// the whole object as unusable.
class FieldReader {
public:
    explicit FieldReader(const KessalJson& object) : m_object(object) {}

    void integer(const char* key, std::int64_t& field) {
        if (const KessalJson* value = json_member::at(m_object, key)) {
            if (!value->is_number()) {
                m_usable = false;
            } else {
                // Fractions are rounded, so 40.5 is read as 41. A number that cannot be converted
                // keeps the field's value and does not mark the object as unusable.
                field = json_member::toInt64(*value, json_member::IntRule::Round).value_or(field);
            }
        }
    }
    void real(const char* key, double& field) {
        if (const KessalJson* value = json_member::at(m_object, key)) {
            if (value->is_number()) {
                field = json_member::toDouble(*value).value_or(field);
            } else {
                m_usable = false;
            }
        }
    }
    void flag(const char* key, bool& field) {
        if (const KessalJson* value = json_member::at(m_object, key)) {
            if (value->is_boolean()) {
                field = value->get<bool>();
            } else {
                m_usable = false;
            }
        }
    }
    // Ask only after the last field is read: one bad value clears the flag for good, while the
    // reads after it still run.
    bool usable() const { return m_usable; }

private:
    // Held by reference, so the object must outlive the reader.
    const KessalJson& m_object;
    bool m_usable = true;
};

// The settings of an object, or none when it is not one or holds a value of another kind.
std::optional<AIChatSettings> decoded(const KessalJson& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    // Starts from the defaults, which is what a missing key leaves in place.
    AIChatSettings settings;
    FieldReader read(object);
    read.integer("max_reply_tokens", settings.max_reply_tokens);
    read.integer("rag_top_k", settings.rag_top_k);
    read.real("temperature", settings.temperature);
    read.integer("top_k", settings.top_k);
    read.flag("deterministic", settings.deterministic);
    read.integer("min_tokens", settings.min_tokens);
    read.real("repetition_penalty", settings.repetition_penalty);
    read.integer("repetition_window", settings.repetition_window);
    read.integer("max_consecutive_repeats", settings.max_consecutive_repeats);
    read.integer("no_repeat_ngram", settings.no_repeat_ngram);
    // One wrong kind discards the good values too: with "top_k" 20 and "deterministic" "yes", the
    // 20 is dropped as well.
    if (!read.usable()) {
        return std::nullopt;
    }
    return settings;
}

// One file object for the run, so a damaged file seen by load is kept aside by the next save.
JsonStoreFile& settingsFile() {
    static JsonStoreFile file(QString::fromLatin1(storeFileName(StoreFile::aiChatSettings)));
    return file;
}

}  // namespace

// The keys must match those decoded() reads. A key renamed on one side only would count as missing
// at the next load and fall back to its default without any warning. A new setting has to be added
// in both places, and in toEngineConfig if the engine needs it.
KessalJson AIChatSettings::toJson() const {
    return {
        {"max_reply_tokens", max_reply_tokens},
        {"rag_top_k", rag_top_k},
        {"temperature", temperature},
        {"top_k", top_k},
        {"deterministic", deterministic},
        {"min_tokens", min_tokens},
        {"repetition_penalty", repetition_penalty},
        {"repetition_window", repetition_window},
        {"max_consecutive_repeats", max_consecutive_repeats},
        {"no_repeat_ngram", no_repeat_ngram},
    };
}

// `damaged` may be null; otherwise it is written in both cases, false as well as true, so the
// caller need not reset it.
AIChatSettings AIChatSettings::fromJson(const KessalJson& object, bool* damaged) {
    const std::optional<AIChatSettings> settings = decoded(object);
    if (damaged != nullptr) {
        *damaged = !settings;
    }
    return settings.value_or(defaults());
}

KessalJson AIChatSettings::toEngineConfig() const {
    return {
        {"temperature", temperature},
        {"top_k", top_k},
        {"deterministic", deterministic},
        {"min_tokens", min_tokens},
        {"repetition_penalty", repetition_penalty},
        {"repetition_window", repetition_window},
        {"max_consecutive_repeats", max_consecutive_repeats},
        {"no_repeat_ngram", no_repeat_ngram},
        {"rag_top_k", rag_top_k},
    };
}

AIChatSettings AIChatSettings::load() {
    JsonStoreFile& file = settingsFile();
    KessalJson object;
    // Any result but Read ends here with the defaults, before the check of the values.
    if (file.read(object) != JsonStoreFile::ReadResult::Read) {
        return defaults();
    }
    bool damaged = false;
    const AIChatSettings settings = fromJson(object, &damaged);
    // The file was read without trouble, so only the decoding knows that its values are unusable.
    // The mark has to be set here, or the next save would replace the file without keeping it.
    if (damaged) {
        qWarning().noquote() << "AIChatSettings: a value of" << file.name()
                             << "has another kind; the defaults apply and the file is kept aside before the next write";
        file.keepAsideBeforeNextWrite();
    }
    return settings;
}

void AIChatSettings::save() const {
    // Holds back only StorageError; any other exception still leaves save().
    try {
        settingsFile().write(toJson());
    } catch (const StorageError& error) {
        qWarning().noquote() << "AIChatSettings:" << error.message();
    }
}

std::int32_t AIChatSettings::applyTo(KessalEngine& engine) const {
    // Sends the whole config each time, so after one changed field a single call brings the engine
    // up to date.
    return engine.aiChatSetGenConfig(toEngineConfig());
}

AIChatSettings AIChatSettings::loadAndApply(KessalEngine& engine) {
    const AIChatSettings settings = load();
    settings.applyTo(engine);
    // Returns the very settings that were sent, so the caller's copy and the engine's config come
    // from the same read.
    return settings;
}
