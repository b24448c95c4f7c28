/*
 * Keeps one chat turn as a JSON record and reads or changes it by key. Reads go through
 * ChatTurnRead, which checks the kind of each value and hands out views or pointers into the
 * record; ChatTurn's text getters turn these into QString copies. Writes go through set, or
 * through follow while a reply streams in, and leave a record that isn't an object untouched. A
 * missing key and a value of the wrong kind read the same: empty, false or null.
 */
#include "chat/chat_turn.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/json_member.h"

namespace {

// The pointer leads into `record`, so it holds only until that member is erased or the record goes
// away. A key that holds JSON null still gives a pointer, unlike a missing key.
const KessalJson* recordMember(const KessalJson& record, const char* key) {
    if (!record.is_object()) {
        return nullptr;
    }
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

KessalJson textOrNull(const std::optional<QString>& text) {
    return text ? KessalJson(text->toStdString()) : KessalJson(nullptr);
}

}  // namespace

ChatTurn ChatTurn::fromJson(KessalJson record) {
    return ChatTurn(std::move(record));
}

ChatTurn ChatTurn::sent(const QString& user) {
    return ChatTurn(KessalJson{{kUserKey, user.toStdString()}, {kAssistantKey, ""}});
}

// The text lands on one side only: a prompt fills the user side and leaves the reply empty,
// anything else does the reverse. Both keys are written either way. A persona that isn't given is
// stored as null, which the getters read as empty text.
ChatTurn ChatTurn::relayed(const QString& device, const std::optional<QString>& personaName,
                           const std::optional<QString>& personaFile, bool prompt, const QString& text) {
    return ChatTurn(KessalJson{{kRemoteKey, true},
                               {kRemoteDeviceKey, device.toStdString()},
                               {kRemotePersonaNameKey, textOrNull(personaName)},
                               {kRemotePersonaFileKey, textOrNull(personaFile)},
                               {kUserKey, prompt ? text.toStdString() : std::string()},
                               {kAssistantKey, prompt ? std::string() : text.toStdString()}});
}

// The view points at the string inside the record, so a later change to that member can leave it
// dangling; copy the text before writing.
std::string_view ChatTurnRead::textAt(const char* key) const {
    const KessalJson* value = recordMember(m_record, key);
    return value != nullptr && value->is_string() ? std::string_view(value->get_ref<const std::string&>())
                                                  : std::string_view();
}

std::string_view ChatTurnRead::userUtf8() const {
    return textAt(ChatTurn::kUserKey);
}

std::string_view ChatTurnRead::assistantUtf8() const {
    return textAt(ChatTurn::kAssistantKey);
}

std::string_view ChatTurnRead::thinkingUtf8() const {
    return textAt(ChatTurn::kThinkingKey);
}

// A turn without raw text, such as one just made by `sent`, falls back to the shown reply, and so
// does one whose raw text is empty.
std::string_view ChatTurnRead::rawReplyUtf8() const {
    const std::string_view raw = textAt(ChatTurn::kAssistantRawKey);
    return raw.empty() ? textAt(ChatTurn::kAssistantKey) : raw;
}

bool ChatTurnRead::remote() const {
    return json_member::boolAt(m_record, ChatTurn::kRemoteKey).value_or(false);
}

QString ChatTurnRead::remoteDevice() const {
    return QString::fromUtf8(textAt(ChatTurn::kRemoteDeviceKey));
}

QString ChatTurnRead::remotePersonaName() const {
    return QString::fromUtf8(textAt(ChatTurn::kRemotePersonaNameKey));
}

QString ChatTurnRead::remotePersonaFile() const {
    return QString::fromUtf8(textAt(ChatTurn::kRemotePersonaFileKey));
}

const KessalJson* ChatTurnRead::ragHits() const {
    const KessalJson* hits = recordMember(m_record, ChatTurn::kRagHitsKey);
    return hits != nullptr && hits->is_array() ? hits : nullptr;
}

const KessalJson* ChatTurnRead::reactions() const {
    const KessalJson* reactions = recordMember(m_record, ChatTurn::kReactionsKey);
    return reactions != nullptr && reactions->is_array() ? reactions : nullptr;
}

QString ChatTurn::textAt(const char* key) const {
    return QString::fromUtf8(ChatTurnRead(m_record).textAt(key));
}

bool ChatTurn::isRecord() const {
    return m_record.is_object();
}

QString ChatTurn::user() const {
    return textAt(kUserKey);
}

QString ChatTurn::assistant() const {
    return textAt(kAssistantKey);
}

QString ChatTurn::thinking() const {
    return textAt(kThinkingKey);
}

QString ChatTurn::rawReply() const {
    return QString::fromUtf8(ChatTurnRead(m_record).rawReplyUtf8());
}

bool ChatTurn::remote() const {
    return ChatTurnRead(m_record).remote();
}

QString ChatTurn::remoteDevice() const {
    return ChatTurnRead(m_record).remoteDevice();
}

QString ChatTurn::remotePersonaName() const {
    return ChatTurnRead(m_record).remotePersonaName();
}

QString ChatTurn::remotePersonaFile() const {
    return ChatTurnRead(m_record).remotePersonaFile();
}

const KessalJson* ChatTurn::ragHits() const {
    return ChatTurnRead(m_record).ragHits();
}

const KessalJson* ChatTurn::reactions() const {
    return ChatTurnRead(m_record).reactions();
}

const KessalJson* ChatTurnRead::metrics() const {
    const KessalJson* metrics = recordMember(m_record, ChatTurn::kMetricsKey);
    return metrics != nullptr && metrics->is_object() ? metrics : nullptr;
}

const KessalJson* ChatTurn::metrics() const {
    return ChatTurnRead(m_record).metrics();
}

// Asks only whether the key is there: metrics stored as null give true here, while metrics()
// returns null for them.
bool ChatTurn::hasMetrics() const {
    return recordMember(m_record, kMetricsKey) != nullptr;
}

void ChatTurn::set(const char* key, KessalJson value) {
    if (isRecord()) {
        m_record[key] = std::move(value);
    }
}

void ChatTurn::setAssistant(const QString& text) {
    set(kAssistantKey, text.toStdString());
}

void ChatTurn::setAssistantRaw(const QString& text) {
    set(kAssistantRawKey, text.toStdString());
}

// Each kept count is the number of leading bytes of that text the turn already holds from the last
// call. The views must not point into this record, since its strings are changed in place. An
// absent `thinking` removes the key, while an empty one stores an empty string.
void ChatTurn::followReply(std::string_view raw, std::size_t rawKept, std::string_view shown, std::size_t shownKept,
                           std::optional<std::string_view> thinking, std::size_t thinkingKept) {
    if (!isRecord()) {
        return;
    }
    follow(kAssistantRawKey, raw, rawKept);
    follow(kAssistantKey, shown, shownKept);
    if (thinking) {
        follow(kThinkingKey, *thinking, thinkingKept);
    } else {
        clearThinking();
    }
}

// Takes the first `kept` bytes as equal without comparing them, so a caller unsure of them must
// pass 0, which rewrites the whole text.
void ChatTurn::follow(const char* key, std::string_view text, std::size_t kept) {
    KessalJson& value = m_record[key];
    // A key that was missing has just been created as null by the lookup above, so it ends up here
    // and takes the whole text.
    if (!value.is_string()) {
        value = std::string(text);
        return;
    }
    auto& held = value.get_ref<std::string&>();
    // Keeps the cut inside both strings; otherwise resize could pad the held text and substr could
    // throw. With "Hel" held, "Hello" coming in and `kept` 4, the cut is 3 and "lo" is appended.
    kept = std::min({kept, held.size(), text.size()});
    held.resize(kept);
    held.append(text.substr(kept));
}

void ChatTurn::setThinking(const QString& text) {
    set(kThinkingKey, text.toStdString());
}

void ChatTurn::clearThinking() {
    if (isRecord()) {
        m_record.erase(kThinkingKey);
    }
}

void ChatTurn::setRagHits(const KessalJson& hits) {
    set(kRagHitsKey, hits);
}

void ChatTurn::setReactions(const KessalJson& reactions) {
    set(kReactionsKey, reactions);
}

void ChatTurn::setMetrics(const KessalJson& metrics) {
    set(kMetricsKey, metrics);
}
