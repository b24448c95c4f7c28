#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "base/kessal_json.h"

// One turn of a conversation, as the engine's history and the chat files hold it: the user's text, the reply, and
// what the reply came with. The record is kept as it was read, so keys this code does not know and the order the
// keys were written in survive a round trip; a key that is set again keeps its place, a new one goes last. The
// turn's keys are named only here.
class ChatTurn;

// Reads a turn record where it is held, without copying it (a reply can be megabytes); the record must outlive the
// reader. The readers mean what ChatTurn's do.
class ChatTurnRead {
public:
    explicit ChatTurnRead(const KessalJson& record) : m_record(record) {}

    std::string_view userUtf8() const;
    std::string_view assistantUtf8() const;
    // The reply as it came (ChatTurn::rawReply), as UTF-8.
    std::string_view rawReplyUtf8() const;
    std::string_view thinkingUtf8() const;
    bool remote() const;
    QString remoteDevice() const;
    QString remotePersonaName() const;
    QString remotePersonaFile() const;
    const KessalJson* ragHits() const;
    const KessalJson* reactions() const;
    const KessalJson* metrics() const;

private:
    friend class ChatTurn;
    std::string_view textAt(const char* key) const;

    const KessalJson& m_record;
};

class ChatTurn {
public:
    // The keys, for readers that scan a file without building its records or read it strictly.
    static constexpr const char* kUserKey = "user";
    static constexpr const char* kAssistantKey = "assistant";
    static constexpr const char* kAssistantRawKey = "assistant_raw";
    static constexpr const char* kThinkingKey = "thinking";
    static constexpr const char* kRemoteKey = "remote";
    static constexpr const char* kRemoteDeviceKey = "remote_device";
    static constexpr const char* kRemotePersonaNameKey = "remote_emoji_name";
    static constexpr const char* kRemotePersonaFileKey = "remote_emoji_file";
    static constexpr const char* kRagHitsKey = "rag_hits";
    static constexpr const char* kReactionsKey = "reactions";
    static constexpr const char* kMetricsKey = "metrics";

    // Any value: one that is not an object is kept as it is and reads as an empty turn that cannot be changed.
    static ChatTurn fromJson(KessalJson record);
    // A turn of the send road: the user's text and an empty reply.
    static ChatTurn sent(const QString& user);
    // A turn relayed from a peer: a prompt (user text, empty reply) or a reply (empty user text).
    static ChatTurn relayed(const QString& device, const std::optional<QString>& personaName,
                            const std::optional<QString>& personaFile, bool prompt, const QString& text);

    const KessalJson& toJson() const& { return m_record; }
    KessalJson toJson() && { return std::move(m_record); }
    bool isRecord() const;

    // Texts: "" when absent or not a text.
    QString user() const;
    QString assistant() const;
    QString thinking() const;
    // The reply as it came: "assistant_raw" when it is a text that is not empty, else "assistant".
    QString rawReply() const;
    // A turn relayed from a peer, with the peer's device, persona name and persona image file.
    bool remote() const;
    QString remoteDevice() const;
    QString remotePersonaName() const;
    QString remotePersonaFile() const;
    // The retrieval hits and sentence reactions when they are lists, the metrics when an object; else none.
    const KessalJson* ragHits() const;
    const KessalJson* reactions() const;
    const KessalJson* metrics() const;
    // The record has a metrics key, of any kind.
    bool hasMetrics() const;

    // Edits; a value that is not a record is left as it is.
    void setAssistant(const QString& text);
    void setAssistantRaw(const QString& text);
    // The reply as it streams (UTF-8), edited where it is held: its raw text, the shown answer (the raw text itself
    // when not split) and the thinking part (none: the turn keeps no thinking). Each text keeps its first `kept`
    // bytes, which the caller knows it shares with the new one, and copies only the rest.
    void followReply(std::string_view raw, std::size_t rawKept, std::string_view shown, std::size_t shownKept,
                     std::optional<std::string_view> thinking, std::size_t thinkingKept);
    void setThinking(const QString& text);
    void clearThinking();
    void setRagHits(const KessalJson& hits);
    void setReactions(const KessalJson& reactions);
    void setMetrics(const KessalJson& metrics);

private:
    explicit ChatTurn(KessalJson record) : m_record(std::move(record)) {}
    void set(const char* key, KessalJson value);
    void follow(const char* key, std::string_view text, std::size_t kept);
    QString textAt(const char* key) const;

    KessalJson m_record;
};
