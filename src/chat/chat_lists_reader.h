#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "chat/ai_chat_records.h"

// What a refresh of the chat hub's lists reads from the save folder: the libraries whose chat files are counted,
// the open library, whose chats are listed, and the threads unless only the open library's chats are wanted.
struct ChatListsRequest {
    std::vector<QString> projectIds;
    std::optional<QString> openProjectId;
    bool listThreads = true;
};

// The save folder's lists as one read found them. With a failure the lists are empty and not to be shown.
struct ChatListings {
    std::vector<AIZarnikThreadSummary> threads;
    std::map<QString, int> chatCounts;  // chat files per library id
    std::optional<QString> openProjectId;
    std::vector<AIProjectChatSummary> openChats;  // of openProjectId; empty without one
    std::optional<QString> failure;
};

// Reads the lists on the calling thread; a failure is returned, never thrown.
ChatListings readChatListings(const ChatListsRequest& request);

// Reads the lists away from the UI thread, each read afresh. A read's listings reach `apply` on the UI thread,
// unless a newer read was asked for since (a read not yet begun is then skipped) or the reader is gone.
class ChatListsReader : public QObject {
public:
    // Runs a job away from the UI thread.
    using Background = std::function<void(std::function<void()> job)>;

    // Without `background` every read runs at once and applies before read() returns.
    explicit ChatListsReader(Background background, QObject* parent = nullptr);

    void read(ChatListsRequest request, std::function<void(ChatListings)> apply);

private:
    Background m_background;
    // The number of the newest read asked for, shared with the jobs.
    std::shared_ptr<std::atomic<std::uint64_t>> m_newest = std::make_shared<std::atomic<std::uint64_t>>(0);
};
