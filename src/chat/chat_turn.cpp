#include "chat/chat_turn.h"

#include <string>

#include "engine/json_read.h"

namespace {

const KessalJson* member(const KessalJson& record, const char* key) {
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

ChatTurn ChatTurn::relayed(const QString& device, const std::optional<QString>& personaName,
                           const std::optional<QString>& personaFile, bool prompt, const QString& text) {
    return ChatTurn(KessalJson{{kRemoteKey, true},
                               {kRemoteDeviceKey, device.toStdString()},
                               {kRemotePersonaNameKey, textOrNull(personaName)},
                               {kRemotePersonaFileKey, textOrNull(personaFile)},
                               {kUserKey, prompt ? text.toStdString() : std::string()},
                               {kAssistantKey, prompt ? std::string() : text.toStdString()}});
}

QString ChatTurn::textAt(const char* key) const {
    return QString::fromStdString(json_read::stringAt(m_record, key));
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
    const std::string raw = json_read::stringAt(m_record, kAssistantRawKey);
    return QString::fromStdString(raw.empty() ? json_read::stringAt(m_record, kAssistantKey) : raw);
}

bool ChatTurn::remote() const {
    return json_read::boolAt(m_record, kRemoteKey);
}

QString ChatTurn::remoteDevice() const {
    return textAt(kRemoteDeviceKey);
}

QString ChatTurn::remotePersonaName() const {
    return textAt(kRemotePersonaNameKey);
}

QString ChatTurn::remotePersonaFile() const {
    return textAt(kRemotePersonaFileKey);
}

const KessalJson* ChatTurn::ragHits() const {
    const KessalJson* hits = member(m_record, kRagHitsKey);
    return hits != nullptr && hits->is_array() ? hits : nullptr;
}

const KessalJson* ChatTurn::reactions() const {
    const KessalJson* reactions = member(m_record, kReactionsKey);
    return reactions != nullptr && reactions->is_array() ? reactions : nullptr;
}

const KessalJson* ChatTurn::metrics() const {
    const KessalJson* metrics = member(m_record, kMetricsKey);
    return metrics != nullptr && metrics->is_object() ? metrics : nullptr;
}

bool ChatTurn::hasMetrics() const {
    return member(m_record, kMetricsKey) != nullptr;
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

void ChatTurn::setReplyAsWritten(const std::string& utf8) {
    set(kAssistantRawKey, utf8);
    set(kAssistantKey, utf8);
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
