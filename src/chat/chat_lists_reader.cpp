/*
 * Lists threads and library chats from the save folder, at once or in a background job, and hands
 * the result to a callback. Each read takes a number from a counter shared with the jobs; a job
 * compares it before touching the disk and again on the UI thread, so an older listing cannot
 * replace a newer one. Failures travel inside the listings.
 */
#include "chat/chat_lists_reader.h"

#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QPointer>

#include "app/zozizadivo_storage.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"

ChatListings readChatListings(const ChatListsRequest& request) {
    ChatListings out;
    out.openProjectId = request.openProjectId;
    try {
        if (request.listThreads) {
            out.threads = AIZarnikThreadStorage::listThreads();
        }
        // Keeps the open library from being listed a second time below, and a repeated id from
        // replacing its list.
        bool openListed = false;
        for (const QString& id : request.projectIds) {
            std::vector<AIProjectChatSummary> chats = AIProjectStorage::listChats(id);
            out.chatCounts[id] = static_cast<int>(chats.size());
            // The open library's listing serves its chat list too.
            if (id == request.openProjectId && !openListed) {
                out.openChats = std::move(chats);
                openListed = true;
            }
        }
        if (request.openProjectId && !openListed) {
            out.openChats = AIProjectStorage::listChats(*request.openProjectId);
        }
    } catch (const std::exception& error) {
        // What was listed before the failure is dropped, so no half-filled lists get out; the open
        // id stays to tell which library the failure belongs to.
        out = ChatListings();
        out.openProjectId = request.openProjectId;
        out.failure = QString::fromUtf8(error.what());
    }
    return out;
}

ChatListsReader::ChatListsReader(Background background, QObject* parent)
    : QObject(parent), m_background(std::move(background)) {}

void ChatListsReader::read(ChatListsRequest request, std::function<void(ChatListings)> apply) {
    // Counted for a read that runs at once too, so that it outdates a background read still under
    // way.
    const std::uint64_t number = ++*m_newest;
    if (!m_background) {
        apply(readChatListings(request));
        return;
    }
    // The save folder's root is settled here, so the job only reads it.
    try {
        ZozizadivoStorage::root();
    } catch (const std::exception& error) {
        ChatListings failed;
        failed.openProjectId = request.openProjectId;
        failed.failure = QString::fromUtf8(error.what());
        apply(std::move(failed));
        return;
    }
    // The guard is followed on the UI thread only.
    m_background([guard = QPointer<ChatListsReader>(this), newest = m_newest, number, request = std::move(request),
                  apply = std::move(apply)]() mutable {
        QObject* const ui = QCoreApplication::instance();
        // If reads 4 and 5 are asked for before job 4 begins, job 4 finds 5 here and reads
        // nothing.
        if (newest->load() != number || ui == nullptr) {
            return;
        }
        // The listing is made in the lambda's capture, so on the job's thread; only the finished
        // result is queued to the UI thread.
        QMetaObject::invokeMethod(
            ui,
            [guard, newest, number, listed = readChatListings(request), apply = std::move(apply)]() mutable {
                if (guard && newest->load() == number) {
                    apply(std::move(listed));
                }
            },
            Qt::QueuedConnection);
    });
}
