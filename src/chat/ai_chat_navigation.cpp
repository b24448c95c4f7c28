/*
 * Moves the chat page between home, a library folder, a library chat and a thread. The public
 * methods put a step in the hub's queue, some after a sheet or prompt, and the step ends in one of
 * the functions named "Now". Those refuse while a reply runs and hand the switch to savedThen. A
 * switch has to keep two sides in line: the engine's project, thread, history and system prompt,
 * and the session in the hub's state. An existing conversation opens twice, first empty and marked
 * as being read, then with the turns from its file.
 */
#include "chat/ai_chat_navigation.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QPromise>

#include "base/kessal_json.h"
#include "chat/ai_chat_action_steps.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/background_result.h"
#include "chat/chat_session.h"
#include "chat/conversation_read.h"
#include "engine/kessal_engine.h"
#include "models/ai_inference_backend.h"
#include "persona/emoji_catalog.h"

namespace {

using namespace chat_action;

// Serves as the session's read-only reason; a chat that can be read passes none.
const QString kUnreadableChat =
    QStringLiteral("This chat's file could not be read, so it is shown read-only and left as it is.");

// What the new-chat or new-thread sheet closed with.
struct NewChatChoice {
    // Not empty in a choice that came from readChoice().
    QString repoId;
    AIInferenceBackend backend = AIInferenceBackend::cpuTiled;
    QString threadStyle;
    // Kept as the sheet gave it, to be saved with the conversation; persona is what was made of it
    // for the session and the engine.
    std::optional<KessalJson> personaMeta;
    EmojiPersonaRef persona;

    // Points into this choice, so it is valid only while the choice lives. Null when no persona
    // was picked.
    const KessalJson* meta() const { return personaMeta ? &*personaMeta : nullptr; }
};

// None when the sheet was dismissed or no model was chosen.
std::optional<NewChatChoice> readChoice(const std::optional<KessalJson>& result) {
    if (!result || !result->is_object()) {
        return std::nullopt;
    }
    const auto repo = result->find("repo_id");
    if (repo == result->end() || !repo->is_string() || repo->get<std::string>().empty()) {
        // A missing, empty or non-text "repo_id" is treated like a dismissed sheet, so callers
        // have one case to handle.
        return std::nullopt;
    }
    NewChatChoice choice;
    choice.repoId = QString::fromStdString(repo->get<std::string>());
    choice.backend = ai_backend::fromChoice(*result);
    const auto style = result->find("thread_style");
    // A result without a text "thread_style" gets "spark", so the style is set for library chats
    // too, where it goes unused.
    choice.threadStyle = style != result->end() && style->is_string()
                             ? QString::fromStdString(style->get<std::string>())
                             : QStringLiteral("spark");
    const auto meta = result->find("emoji_meta");
    if (meta != result->end() && meta->is_object()) {
        choice.personaMeta = *meta;
        choice.persona = emoji_persona::fromMeta(*meta, EmojiCatalog::load());
    }
    return choice;
}

// Keeps "no model" apart from an empty name: without the flag the result is none, whatever the
// text holds.
std::optional<QString> repoOf(bool hasRepoId, const QString& repoId) {
    return hasRepoId ? std::optional<QString>(repoId) : std::nullopt;
}

// Does nothing when this folder is already showing. With a chat of the same library open it goes
// on, since the chat has to be closed to show the folder.
QFuture<void> openFolderNow(AIChatController& chat, const QString& projectId) {
    if (chat.state().projectId() == projectId && !chat.state().inChat()) {
        return done();
    }
    requireSafeId(projectId, "library");
    if (refusedWhileReplying(chat)) {
        return done();
    }
    // The step may run after this function has returned, so the id is captured by value.
    return savedThen(chat, [&chat, projectId] {
        KessalEngine& engine = chat.engine();
        leaveThread(engine);
        engine.aiChatSetProject(projectId.toStdString());
        chat.openSession(chat_session::openFolder(chat.state().open, projectId));
        chat.readOpenLibraryChats();
        clearEngineHistory(engine);
        return done();
    });
}

// Reads the opened conversation's file through the background; `open` runs with what was read on the UI thread, while
// the hub is open and the conversation is still the one being read. The future finishes then; a read that failed
// leaves the conversation with an error notice.
QFuture<void> readThenOpen(AIChatController& chat, std::function<ConversationRead()> read,
                           std::function<void(ConversationRead)> open) {
    // Shared between this function and the apply step, which finishes it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> opened = promise->future();
    runThenApply(chat.services().runInBackground, &chat, std::move(read),
                 [&chat, promise, open = std::move(open)](ConversationRead got) {
                     // A result that comes after the hub closed or the conversation stopped being
                     // read is dropped, so it cannot overwrite what is shown now.
                     if (chat.mounted() && chat.state().conversationReading()) {
                         detail::guarded(chat, [&] {
                             if (!got.failure) {
                                 open(std::move(got));
                                 return done();
                             }
                             KessalEngine& engine = chat.engine();
                             // Noted before the session goes back, because afterwards the state no
                             // longer tells which kind of conversation was open.
                             const bool thread = chat.state().threadId().has_value();
                             // A failed read undoes the opening: the session goes back without a
                             // persona, the system prompt is cleared, and a thread is also left in
                             // the engine. The notice comes last, over the page the user returns
                             // to.
                             chat.openSession(chat_session::back(chat.state().open), {.persona = EmojiPersonaRef()});
                             clearSystemPrompt(engine);
                             if (thread) {
                                 leaveThread(engine);
                             }
                             showError(chat, *got.failure);
                             return done();
                         });
                     }
                     // Reached also when the result was dropped, so nobody waiting on the future
                     // is left hanging.
                     promise->finish();
                 });
    return opened;
}

// Opens the chat in two stages. The engine's thread and history are cleared before the empty
// session shows, and the history, turns, persona and model come once the file is read. The project
// is set in the engine only in the second stage, so a failed read has not switched it.
QFuture<void> openChatSaved(AIChatController& chat, const AIProjectChatSummary& summary) {
    const QString path = AIProjectStorage::chatFile(summary.projectId, summary.id);
    const std::optional<QString> repoId = repoOf(summary.hasRepoId, summary.repoId);
    const auto readOnly = [](bool unreadable) {
        return unreadable ? std::optional<QString>(kUnreadableChat) : std::nullopt;
    };
    KessalEngine& engine = chat.engine();
    leaveThread(engine);
    clearEngineHistory(engine);
    // The chat shows at once, empty and busy, until its file is read.
    chat.openSession(chat_session::selectChat(chat.state().open, {summary.projectId, summary.id, repoId,
                                                                  readOnly(summary.unreadable), /*reading=*/true}),
                     {.persona = EmojiPersonaRef()});
    return readThenOpen(
        chat,
        [projectId = summary.projectId, chatId = summary.id, path, listed = summary.unreadable] {
            // Works on copies of the ids, path and flag and touches neither the hub nor the
            // engine, since it may run away from the UI thread.
            return conversation_read::libraryChat(projectId, chatId, path, listed);
        },
        [&chat, summary, repoId, readOnly](ConversationRead read) {
            KessalEngine& engine = chat.engine();
            engine.aiChatSetHistoryEncoded(read.history);
            // Opened again without the reading mark, which ends the busy state and lets mesh
            // drains add turns. Whether the chat is read-only now follows from the read itself,
            // not from the list's earlier flag.
            chat.openSession(chat_session::selectChat(
                                 chat.state().open, {summary.projectId, summary.id, repoId, readOnly(read.unreadable)}),
                             {.turns = std::move(read.turns), .persona = EmojiPersonaRef()});
            // The session was opened with an empty persona; the one the file names is set here,
            // before the mesh profile is sent.
            chat.loadEmojiFromMeta(read.meta);
            engine.aiChatSetProject(summary.projectId.toStdString());
            // A chat without a model opens with its turns but mounts nothing.
            if (chat.state().repoId()) {
                chat.mountModel(chat.state().backendChoice);
            }
            chat.syncMeshProfile();
            chat.scrollToEnd();
        });
}

// Selecting the chat that is already open changes nothing. Both ids become part of the chat's file
// path, so both are checked before the path is built.
QFuture<void> selectChatNow(AIChatController& chat, const AIProjectChatSummary& summary) {
    if (chat.state().chatId() == summary.id) {
        return done();
    }
    requireSafeId(summary.projectId, "library");
    requireSafeId(summary.id, "chat");
    if (refusedWhileReplying(chat)) {
        return done();
    }
    return savedThen(chat, [&chat, summary] { return openChatSaved(chat, summary); });
}

// Creates the chat in the session, the engine and on disk. No read is needed, so it opens in a
// single stage.
void startChatSaved(AIChatController& chat, const NewChatChoice& choice) {
    // Read again here, because the state may have changed between the caller's check and this
    // step.
    const std::optional<QString> projectId = chat.state().projectId();
    if (!projectId) {
        return;
    }
    const QString chatId = AIProjectStorage::newChatId(chat.services().nowMs());
    KessalEngine& engine = chat.engine();
    leaveThread(engine);
    clearEngineHistory(engine);
    chat.openSession(chat_session::startChat(chat.state().open, chatId, choice.repoId),
                     {.persona = choice.persona, .backend = choice.backend});
    chat.applyEmojiToEngine(choice.persona);
    // Written at once with no turns, so the file exists before refreshAll() runs and the chat is
    // kept even if nothing is ever said in it.
    AIProjectStorage::saveChat(chatId, *projectId, choice.repoId, chat.titleForRepo(choice.repoId), KessalJson::array(),
                               choice.meta());
    engine.aiChatSetProject(projectId->toStdString());
    chat.mountModel(choice.backend);
    chat.refreshAll();
}

// The library is checked again although startNewChatInProject() did so, since the sheet was open
// in between.
QFuture<void> startNewChatNow(AIChatController& chat, const NewChatChoice& choice) {
    if (!chat.state().projectId()) {
        return done();
    }
    if (refusedWhileReplying(chat)) {
        return done();
    }
    return savedThen(chat, [&chat, choice] {
        startChatSaved(chat, choice);
        return done();
    });
}

// Opens the thread in two stages, as openChatSaved() does for a chat. The engine has to accept the
// thread before the session changes; a negative result shows the engine's error and opens no
// session.
QFuture<void> openThreadSaved(AIChatController& chat, const AIZarnikThreadSummary& summary,
                              const std::optional<NewChatChoice>& picked) {
    const QString path = AIZarnikThreadStorage::threadFile(summary.id);
    KessalEngine& engine = chat.engine();
    leaveLibrary(engine);
    if (engine.aiChatSetZarnikThread(summary.id.toStdString(), summary.threadStyle.toStdString()) < 0) {
        showEngineError(chat);
        return done();
    }
    clearEngineHistory(engine);
    // A model picked in the sheet wins over the listed one. With neither, the thread opens without
    // a model and none is mounted below.
    const std::optional<QString> repoId =
        picked ? std::optional<QString>(picked->repoId) : repoOf(summary.hasRepoId, summary.repoId);
    const std::optional<AIInferenceBackend> backend =
        picked ? std::optional<AIInferenceBackend>(picked->backend) : std::nullopt;
    // The thread shows at once, empty and busy, until its file is read.
    chat.openSession(
        chat_session::openThread(chat.state().open, {summary.id, summary.threadStyle, repoId, {}, /*reading=*/true}),
        {.persona = EmojiPersonaRef(), .backend = backend});
    return readThenOpen(
        chat, [path] { return conversation_read::thread(path); },
        [&chat, summary, repoId, picked = picked.has_value()](ConversationRead read) {
            chat.engine().aiChatSetHistoryEncoded(read.history);
            // The buddy is known only from the file's metadata, so the first stage passed an empty
            // one and this call fills it in.
            chat.openSession(chat_session::openThread(chat.state().open, {summary.id, summary.threadStyle, repoId,
                                                                          chat_session::buddyFromMeta(read.meta)}),
                             {.turns = std::move(read.turns), .persona = EmojiPersonaRef()});
            chat.loadEmojiFromMeta(read.meta);
            // The save has to wait until the turns and persona are back in the session. Done while
            // the thread still showed empty, it would write a file without them.
            if (picked) {
                // The file keeps everything it held (turns, persona, buddy) and now the model too.
                chat.saveCurrentChatThen([&chat](const std::optional<QString>& failure) {
                    // The save may end after the page has closed, so the notice is shown only
                    // while the hub is still there.
                    if (failure && chat.mounted()) {
                        showError(chat, *failure);
                    }
                });
            }
            if (repoId) {
                chat.mountModel(chat.state().backendChoice);
            }
            chat.syncMeshProfile();
            chat.scrollToEnd();
        });
}

// With a picked model the thread opens on it and its file keeps it.
QFuture<void> openZarnikThreadNow(AIChatController& chat, const AIZarnikThreadSummary& summary,
                                  const std::optional<NewChatChoice>& picked = std::nullopt) {
    // A thread that is already open stays as it is, even if a model was picked for it.
    if (chat.state().threadId() == summary.id) {
        return done();
    }
    requireSafeId(summary.id, "thread");
    if (refusedWhileReplying(chat)) {
        return done();
    }
    return savedThen(chat, [&chat, summary, picked] { return openThreadSaved(chat, summary, picked); });
}

// The engine is asked first: if it refuses the thread, neither a session nor a file is made for
// the new id.
void startThreadSaved(AIChatController& chat, const NewChatChoice& choice) {
    const QString threadId = AIZarnikThreadStorage::newThreadId(chat.services().nowMs());
    KessalEngine& engine = chat.engine();
    leaveLibrary(engine);
    if (engine.aiChatSetZarnikThread(threadId.toStdString(), choice.threadStyle.toStdString()) < 0) {
        showEngineError(chat);
        return;
    }
    clearEngineHistory(engine);
    // A new thread has no buddy.
    chat.openSession(chat_session::openThread(chat.state().open, {threadId, choice.threadStyle, choice.repoId, {}}),
                     {.persona = choice.persona, .backend = choice.backend});
    chat.applyEmojiToEngine(choice.persona);
    // Follows openSession(), so the title is asked for with the new thread already in the state.
    AIZarnikThreadStorage::saveThread(threadId, choice.threadStyle, choice.repoId, chat.zarnikThreadTitle(),
                                      KessalJson::array(), choice.meta());
    chat.mountModel(choice.backend);
    // Comes after the persona and thread are set, because the profile is built from the state.
    chat.syncMeshProfile();
    chat.refreshAll();
}

// Needs no library, unlike a new chat, so the only thing that stops it here is a reply under way.
QFuture<void> startNewThreadNow(AIChatController& chat, const NewChatChoice& choice) {
    if (refusedWhileReplying(chat)) {
        return done();
    }
    return savedThen(chat, [&chat, choice] {
        startThreadSaved(chat, choice);
        return done();
    });
}

// Leaves both the library and the thread, so it works from a folder, a chat or a thread alike
// without asking which one is open.
QFuture<void> goHomeNow(AIChatController& chat) {
    if (refusedWhileReplying(chat)) {
        return done();
    }
    return savedThen(chat, [&chat] {
        KessalEngine& engine = chat.engine();
        leaveLibrary(engine);
        leaveThread(engine);
        clearEngineHistory(engine);
        chat.openSession(chat_session::goHome(chat.state().open), {.persona = EmojiPersonaRef()});
        clearSystemPrompt(engine);
        return done();
    });
}

// Closes only the conversation. The library is not left, so the engine keeps its project when a
// library chat is closed.
QFuture<void> backFromChatNow(AIChatController& chat) {
    if (refusedWhileReplying(chat)) {
        return done();
    }
    return savedThen(chat, [&chat] {
        KessalEngine& engine = chat.engine();
        clearEngineHistory(engine);
        // Read before openSession() replaces the session that answers it.
        const bool threadWasOpen = chat.state().inZarnikChat();
        chat.openSession(chat_session::back(chat.state().open), {.persona = EmojiPersonaRef()});
        clearSystemPrompt(engine);
        if (threadWasOpen) {
            leaveThread(engine);
        }
        return done();
    });
}

// False, after an error notice, when no model can chat.
bool haveChatModels(AIChatController& chat) {
    // Asked before a sheet is shown, so the user is not offered a choice with nothing in it.
    if (chat.chatModels().empty()) {
        showError(chat, QStringLiteral("No .entity models — convert one in AI Models first."));
        return false;
    }
    return true;
}

}  // namespace

// The step captures the hub and a copy of the id, so it needs neither this object nor the caller's
// string when its turn comes.
QFuture<void> AIChatNavigation::openFolder(const QString& projectId) {
    return queued(m_chat, [&chat = m_chat, projectId] { return openFolderNow(chat, projectId); });
}

QFuture<void> AIChatNavigation::createProject() {
    return queued(m_chat, [&chat = m_chat] {
        return after<std::optional<QString>>(
            chat, chat.services().promptText(QStringLiteral("New library"), QStringLiteral("Project name")),
            [&chat](std::optional<QString> answer) {
                const QString name = answer.value_or(QString()).trimmed();
                // A dismissed prompt and a name of spaces end the same way: no library is made and
                // no notice is shown.
                if (name.isEmpty()) {
                    return done();
                }
                const std::string id = chat.engine().ragCreateProject(name.toStdString());
                // An empty id is how the engine reports that the library was not created.
                if (id.empty()) {
                    showEngineError(chat);
                    return done();
                }
                chat.refreshAll();
                // Calls the unqueued function, since this already runs inside a queued step;
                // creating and opening stay one step.
                return openFolderNow(chat, QString::fromStdString(id));
            });
    });
}

QFuture<void> AIChatNavigation::selectChat(const AIProjectChatSummary& summary) {
    return queued(m_chat, [&chat = m_chat, summary] { return selectChatNow(chat, summary); });
}

QFuture<void> AIChatNavigation::startNewChatInProject() {
    return queued(m_chat, [&chat = m_chat] {
        // Tested when the step runs, not when the method is called, so it sees the outcome of the
        // steps queued before it.
        if (!chat.state().projectId()) {
            showError(chat, QStringLiteral("Pick a library first"));
            return done();
        }
        if (!haveChatModels(chat)) {
            return done();
        }
        return after<std::optional<KessalJson>>(
            chat,
            chat.services().newChatSheet(NewChatSheetKind::libraryChat, chat.chatModels(), chat.state().backendChoice),
            [&chat](std::optional<KessalJson> result) {
                if (const std::optional<NewChatChoice> choice = readChoice(result)) {
                    return startNewChatNow(chat, *choice);
                }
                return done();
            });
    });
}

QFuture<void> AIChatNavigation::openZarnikThread(const AIZarnikThreadSummary& summary) {
    return queued(m_chat, [&chat = m_chat, summary] {
        // Checked before the sheet, so a bad id does not come to light only after the user has
        // picked a model.
        requireSafeId(summary.id, "thread");
        // A thread made without a model (a buddy's) is given one before it opens.
        if (summary.hasRepoId || chat.state().threadId() == summary.id || chat.chatModels().empty()) {
            // With no models to offer, a thread lacking one opens anyway and can be read, but
            // nothing is mounted.
            return openZarnikThreadNow(chat, summary);
        }
        return after<std::optional<KessalJson>>(
            chat,
            chat.services().newChatSheet(NewChatSheetKind::threadModel, chat.chatModels(), chat.state().backendChoice),
            [&chat, summary](std::optional<KessalJson> result) {
                if (const std::optional<NewChatChoice> choice = readChoice(result)) {
                    return openZarnikThreadNow(chat, summary, choice);
                }
                // Dismissing the sheet leaves the thread closed and the page as it was.
                return done();
            });
    });
}

QFuture<void> AIChatNavigation::startNewZarnikThread() {
    return queued(m_chat, [&chat = m_chat] {
        if (!haveChatModels(chat)) {
            return done();
        }
        return after<std::optional<KessalJson>>(
            chat,
            chat.services().newChatSheet(NewChatSheetKind::zarnikThread, chat.chatModels(), chat.state().backendChoice),
            [&chat](std::optional<KessalJson> result) {
                if (const std::optional<NewChatChoice> choice = readChoice(result)) {
                    // The style picked in the sheet travels inside the choice and reaches both the
                    // engine and the thread's file.
                    return startNewThreadNow(chat, *choice);
                }
                return done();
            });
    });
}

QFuture<void> AIChatNavigation::goHome() {
    return queued(m_chat, [&chat = m_chat] { return goHomeNow(chat); });
}

QFuture<void> AIChatNavigation::backFromChat() {
    return queued(m_chat, [&chat = m_chat] { return backFromChatNow(chat); });
}

// One level back for each press: from a conversation to what lies behind it, from a folder to
// home, from home out of the page. The level is judged when the step runs, so a second quick press
// acts on what the first one left. While a reply runs, the first two are refused.
void AIChatNavigation::handleBack() {
    queued(m_chat, [&chat = m_chat] {
        if (chat.state().inChat()) {
            return backFromChatNow(chat);
        }
        if (chat.state().projectId()) {
            return goHomeNow(chat);
        }
        // Reached only with no conversation and no library open, so closing the page here skips no
        // level.
        chat.services().closePage();
        return done();
    });
}
