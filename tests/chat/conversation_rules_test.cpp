/*
 * Checks what a conversation shows for a given chat state: the view of a turn, the label while a
 * reply is generated, the hint of an empty chat and the state of the input field. Each test builds
 * an AIChatState through libraryChat, changes the few fields it is about, and passes it to the
 * functions of conversation_rules. Most tests are tables, with a trace naming the row so that one
 * failure does not hide the others.
 */
#include "chat/conversation_rules.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/ai_chat_state.h"

namespace conversation_rules_test {

// Opens a chat whose model is not a Qwen one, so reply text is shown without splitting off any
// thinking. The default task has no phase, which means nothing streams. Tests that need another
// model, no model or a thread overwrite "open" afterwards.
AIChatState libraryChat(const char* turns, const char* task = "{}") {
    AIChatState state;
    state.open = chat_session::LibraryChat{"p", "c", "m/small", std::nullopt};
    state.turns = kessal_json::parse(turns);
    state.task = kessal_json::parse(task);
    return state;
}

TEST(ConversationRules, OnlyTheLastTurnStreamsAndAnEmptyReplyShowsTheGeneratingRow) {
    struct Case {
        const char* turns;
        const char* task;
        int index;
        bool streaming;
        bool generating;
        bool showReply;
    };
    // While a turn streams, an empty or missing reply sets "generating" and hides the reply; the
    // first letters, "Hel", swap the two. Outside streaming an empty reply shows neither. The last
    // two rows share their turns and task: index 0 is quiet and index 1 streams, although turn 1
    // has no "assistant" key at all.
    const Case cases[] = {
        {R"([{"user": "hi", "assistant": ""}])", R"({"phase": "chat_generate"})", 0, true, true, false},
        {R"([{"user": "hi", "assistant": "Hel"}])", R"({"phase": "chat_generate"})", 0, true, false, true},
        {R"([{"user": "hi", "assistant": "Hello"}])", R"({"phase": "idle"})", 0, false, false, true},
        {R"([{"user": "hi"}])", "{}", 0, false, false, false},
        {R"([{"assistant": ""}, {"user": "b"}])", R"({"phase": "chat_generate"})", 0, false, false, false},
        {R"([{"assistant": ""}, {"user": "b"}])", R"({"phase": "chat_generate"})", 1, true, true, false},
    };
    for (const Case& c : cases) {
        // The index is part of the trace because two rows have the same turns.
        SCOPED_TRACE(std::string(c.turns) + " #" + std::to_string(c.index));
        const ConversationTurnView view = conversation_rules::turnView(libraryChat(c.turns, c.task), c.index);
        EXPECT_EQ(view.streaming, c.streaming);
        EXPECT_EQ(view.generating, c.generating);
        EXPECT_EQ(view.showReply, c.showReply);
    }
}

TEST(ConversationRules, AQwenReplyThatOnlyThinksStillGenerates) {
    AIChatState state =
        libraryChat(R"([{"user": "q", "assistant_raw": "<|think|>hmm"}])", R"({"phase": "chat_generate"})");
    // The Qwen name is what makes the opening tag count as thinking. Under the helper's "m/small"
    // the raw text would be shown as the reply, and the turn would no longer be generating.
    state.open = chat_session::LibraryChat{"p", "c", "org/Qwen3-0.6B", std::nullopt};
    const ConversationTurnView view = conversation_rules::turnView(state, 0);
    EXPECT_TRUE(view.generating);
    EXPECT_TRUE(view.replyText.isEmpty());
}

TEST(ConversationRules, RemoteTurnsAreLabelledByPersonaThenDeviceThenPeer) {
    struct Case {
        const char* turn;
        const char* label;  // nullptr: not a remote turn
        const char* face;
    };
    // A field counts only when it has the right type and is not empty: the third row has an empty
    // name and a number as device, so the label falls through to "peer". "remote" must be a real
    // boolean, so "yes" gives no label even with a device present.
    const Case cases[] = {
        {R"({"remote": true, "remote_emoji_name": "Fox", "remote_device": "tab", "remote_emoji_file": "f.png"})", "Fox",
         "f.png"},
        {R"({"remote": true, "remote_device": "tab"})", "tab", ""},
        {R"({"remote": true, "remote_emoji_name": "", "remote_device": 3})", "peer", ""},
        {R"({"remote": true})", "peer", ""},
        {R"({"remote": "yes", "remote_device": "tab"})", nullptr, ""},
        {R"({"remote_device": "tab"})", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        // The joined string is a temporary that lives until the end of this full expression, long
        // enough for libraryChat to parse it.
        const ConversationTurnView view =
            conversation_rules::turnView(libraryChat((std::string("[") + c.turn + "]").c_str()), 0);
        if (c.label == nullptr) {
            EXPECT_FALSE(view.remoteLabel.has_value());
        } else {
            EXPECT_EQ(view.remoteLabel, QString::fromUtf8(c.label));
            EXPECT_EQ(view.remoteEmojiFile, QString::fromUtf8(c.face));
        }
    }
}

// A bubble lays out a text of megabytes for seconds; it shows the head, and the whole stays in the turn.
TEST(ConversationRules, AReplyOrPromptTooLongToLayOutShowsItsHead) {
    const std::string huge = std::string(10 * 1024 * 1024, 'r');
    AIChatState state = libraryChat("[]");
    state.turns.push_back({{"user", huge}, {"assistant", huge}, {"remote", true}, {"remote_device", huge}});
    // Exactly at the limit, the longest reply that is still shown whole.
    state.turns.push_back({{"user", "q"}, {"assistant", std::string(shown_text::kMaxBubbleChars, 'a')}});
    // The mark comes on top of the limit, so a cut text is slightly longer than kMaxBubbleChars.
    const QString head = QString(shown_text::kMaxBubbleChars, 'r') + QString::fromUtf8("\n… (cut)");

    const ConversationTurnView cut = conversation_rules::turnView(state, 0);
    EXPECT_EQ(cut.replyText, head);
    EXPECT_EQ(cut.userText, head);
    EXPECT_TRUE(cut.replyCut);
    // The text is plain ASCII, so its byte count equals its length in UTF-16 units and the sizes
    // can be compared directly.
    EXPECT_EQ(conversation_rules::wholeReply(state, 0).size(), qsizetype(huge.size()));
    // Names have a limit of their own and end in a bare ellipsis, without the line break and the
    // word used for bubbles.
    EXPECT_EQ(cut.remoteLabel, QString(shown_text::kMaxNameChars, 'r') + QString::fromUtf8("…"));
    // Building the view must not shorten the stored turn, or the whole reply would be lost.
    EXPECT_EQ(state.turns[0]["assistant"].get<std::string>().size(), huge.size());

    const ConversationTurnView whole = conversation_rules::turnView(state, 1);
    EXPECT_FALSE(whole.replyCut);
    EXPECT_EQ(whole.replyText, conversation_rules::wholeReply(state, 1));
}

TEST(ConversationRules, HitsAndReactionsOnlyWhenLists) {
    AIChatState state = libraryChat(R"([{"rag_hits": [{}], "reactions": {"a": 1}}, {"rag_hits": "x",
        "reactions": []}, {"user": "first", "assistant": "none recalled", "rag_hits": []}])");
    // Every turn is marked expanded, so a false hitsExpanded below comes from the missing hits and
    // not from the set.
    state.expandedRagTurns = {0, 1, 2};
    const ConversationTurnView first = conversation_rules::turnView(state, 0);
    // One hit is enough, even an empty object; the list's length decides, not its contents.
    EXPECT_TRUE(first.hasHits);
    EXPECT_TRUE(first.hitsExpanded);
    EXPECT_FALSE(first.hasReactions);
    const ConversationTurnView second = conversation_rules::turnView(state, 1);
    EXPECT_FALSE(second.hasHits);
    EXPECT_FALSE(second.hitsExpanded);
    // An empty reactions list still counts, unlike an empty list of hits.
    EXPECT_TRUE(second.hasReactions);
    // A reply that retrieved nothing shows no panel.
    const ConversationTurnView none = conversation_rules::turnView(state, 2);
    EXPECT_FALSE(none.hasHits);
    EXPECT_FALSE(none.hitsExpanded);
}

TEST(ConversationRules, GeneratingLabelSkipsStartAndDoneDetails) {
    struct Case {
        const char* task;
        const char* streamDetail;
        bool thread;
        const char* label;
    };
    // The task's detail comes first, unless it is "starting…", "done" or not a string; then the
    // last stream detail; then a default set by what is open. So "starting…" gives way to
    // "decoding", "done" with no stream detail ends at "Streaming reply…", and the number 4 in a
    // thread ends at "dero2 pipeline…".
    const Case cases[] = {
        {R"({"detail": "prefill 30%"})", "decoding", false, "prefill 30%"},
        {R"({"detail": "starting…"})", "decoding", false, "decoding"},
        {R"({"detail": "done"})", "", false, "Streaming reply…"},
        {R"({"detail": 4})", "", true, "dero2 pipeline…"},
        {"{}", "", false, "Streaming reply…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        AIChatState state = libraryChat("[]", c.task);
        state.lastStreamDetail = c.streamDetail;
        if (c.thread) {
            state.open = chat_session::Thread{"t", std::nullopt, "m/small", {}};
        }
        EXPECT_EQ(conversation_rules::generatingLabel(state), QString::fromUtf8(c.label));
    }
}

TEST(ConversationRules, EmptyHintAndInputFollowTheModelAndTheReply) {
    struct Case {
        const char* status;
        bool busy;
        bool plexClient;
        bool hasRepo;
        const char* emptyHint;  // nullptr: no hint
        bool canSend;
        const char* inputHint;
    };
    const char* message = "Message… · Enter sends, Shift+Enter adds a line";
    // A running reply outranks everything: no hint, no sending, and "Loading…" in the field even
    // for a plex client. When idle, a plex client needs neither a loaded model nor a chosen one,
    // as the last row shows; others need both, and a missing model is reported as "Pick a chat
    // first".
    const Case cases[] = {
        {R"({"loaded": true})", false, false, true, "Say something…", true, message},
        {R"({"loaded": false})", false, false, true, "Tap Tiled, SIMD, or WebGPU to mount", false, "Loading…"},
        {"{}", false, true, true, "Say something…", true, message},
        {R"({"loaded": true})", true, false, true, nullptr, false, "Loading…"},
        {R"({"loaded": true})", true, true, true, nullptr, false, "Loading…"},
        {R"({"loaded": true})", false, false, false, "Say something…", false, "Pick a chat first"},
        {"{}", false, true, false, "Say something…", true, message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.busy ? " busy" : "") + (c.plexClient ? " plex" : "") +
                     (c.hasRepo ? "" : " no repo"));
        AIChatState state = libraryChat("[]");
        state.status = kessal_json::parse(c.status);
        state.replyPhase = c.busy ? ReplyPhase::generating : ReplyPhase::idle;
        if (!c.hasRepo) {
            // The chat itself stays open; only its model is absent.
            state.open = chat_session::LibraryChat{"p", "c", std::nullopt, std::nullopt};
        }
        const auto hint = conversation_rules::emptyHint(state, c.plexClient);
        if (c.emptyHint == nullptr) {
            EXPECT_FALSE(hint.has_value());
        } else {
            EXPECT_EQ(hint, QString::fromUtf8(c.emptyHint));
        }
        const ConversationInput input = conversation_rules::input(state, c.plexClient);
        EXPECT_EQ(input.canSend, c.canSend);
        EXPECT_EQ(input.hint, QString::fromUtf8(c.inputHint));
    }
    AIChatState withTurn = libraryChat(R"([{"user": "x"}])");
    EXPECT_FALSE(conversation_rules::emptyHint(withTurn, false).has_value());
}

}  // namespace conversation_rules_test
