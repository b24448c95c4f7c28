/*
 * Runs a table of rows through reply_phase::next, each giving a chat phase, an event and the
 * engine's phase, and compares the phase that comes back. A row is one call on its own, so nothing
 * carries over from row to row. A second test checks how the engine's phase strings become the
 * EnginePhase values that the table's polls are fed with.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "chat/reply_phase.h"

namespace reply_phase_test {

using reply_phase::EnginePhase;
using reply_phase::Event;

// Rows are filled by position, and phase and next share a type, so swapping those two still
// compiles and silently turns a move around. The name also becomes part of the gtest name, so it
// must be unique and hold just letters, digits and underscores.
struct PhaseCase {
    const char* name;
    ReplyPhase phase;
    Event event;
    EnginePhase enginePhase;
    ReplyPhase next;
};

// gtest finds this by argument-dependent lookup, so it has to stay in PhaseCase's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const PhaseCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplyPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(ReplyPhaseTest, AReplysPhaseIsItsOwnersUntilItIsOver) {
    const PhaseCase& row = GetParam();
    EXPECT_EQ(reply_phase::next(row.phase, row.event, row.enginePhase), row.next);
}

// An idle engine ends a model load (loadingModel becomes idle) but leaves generating, plexReply
// and finishing as they are, because those wait for replyEnded or replyOver. A local reply
// therefore goes idle, generating, finishing, idle. A second replyEnded in finishing, or one
// during a load, returns the phase it was given. The rows for events other than polled pass an
// idle engine, so they pin nothing about those events while the engine is busy.
INSTANTIATE_TEST_SUITE_P(Moves, ReplyPhaseTest,
                         ::testing::Values(PhaseCase{"APollFollowsTheEnginesGeneration", ReplyPhase::idle,
                                                     Event::polled, EnginePhase::chatGenerate, ReplyPhase::generating},
                                           PhaseCase{"APollFollowsTheEnginesLoad", ReplyPhase::idle, Event::polled,
                                                     EnginePhase::chatLoad, ReplyPhase::loadingModel},
                                           PhaseCase{"OtherJobsAreNotTheChats", ReplyPhase::idle, Event::polled,
                                                     EnginePhase::ragIngest, ReplyPhase::idle},
                                           PhaseCase{"AnIdlePollAfterALoadIsItsEnd", ReplyPhase::loadingModel,
                                                     Event::polled, EnginePhase::idle, ReplyPhase::idle},
                                           PhaseCase{"AnIdlePollLeavesALocalReplyToItsOwner", ReplyPhase::generating,
                                                     Event::polled, EnginePhase::idle, ReplyPhase::generating},
                                           PhaseCase{"AHostsReplyOutlastsTheIdleEngine", ReplyPhase::plexReply,
                                                     Event::polled, EnginePhase::idle, ReplyPhase::plexReply},
                                           PhaseCase{"AHostsReplyOutlastsALocalLoad", ReplyPhase::plexReply,
                                                     Event::polled, EnginePhase::chatLoad, ReplyPhase::plexReply},
                                           PhaseCase{"AReplyBeingSavedOutlastsTheIdleEngine", ReplyPhase::finishing,
                                                     Event::polled, EnginePhase::idle, ReplyPhase::finishing},
                                           PhaseCase{"ALocalSendGenerates", ReplyPhase::idle, Event::sentLocally,
                                                     EnginePhase::idle, ReplyPhase::generating},
                                           PhaseCase{"ASendToTheHostAwaitsIt", ReplyPhase::idle, Event::sentToHost,
                                                     EnginePhase::idle, ReplyPhase::plexReply},
                                           PhaseCase{"ARefusedSendIsIdle", ReplyPhase::plexReply, Event::refused,
                                                     EnginePhase::idle, ReplyPhase::idle},
                                           PhaseCase{"TheEndOfALocalReplyIsWorkedOutAndSaved", ReplyPhase::generating,
                                                     Event::replyEnded, EnginePhase::idle, ReplyPhase::finishing},
                                           PhaseCase{"TheEndOfAHostsReplyIsSaved", ReplyPhase::plexReply,
                                                     Event::replyEnded, EnginePhase::idle, ReplyPhase::finishing},
                                           PhaseCase{"ASecondEndChangesNothing", ReplyPhase::finishing,
                                                     Event::replyEnded, EnginePhase::idle, ReplyPhase::finishing},
                                           PhaseCase{"AnEndWithoutAReplyChangesNothing", ReplyPhase::loadingModel,
                                                     Event::replyEnded, EnginePhase::idle, ReplyPhase::loadingModel},
                                           PhaseCase{"ASavedReplyIsOver", ReplyPhase::finishing, Event::replyOver,
                                                     EnginePhase::idle, ReplyPhase::idle}),
                         [](const auto& info) { return std::string(info.param.name); });

// A retrieval task keeps its own value, so the table above can tell it from chat work: ragIngest
// leaves an idle chat idle, while chatLoad moves it to loadingModel. A task of neither kind, such
// as "convert", ends up as other.
TEST(EnginePhaseTest, TheTasksPhaseIsReadOnce) {
    EXPECT_EQ(reply_phase::enginePhaseOf(""), EnginePhase::idle);
    EXPECT_EQ(reply_phase::enginePhaseOf("idle"), EnginePhase::idle);
    EXPECT_EQ(reply_phase::enginePhaseOf("chat_generate"), EnginePhase::chatGenerate);
    EXPECT_EQ(reply_phase::enginePhaseOf("chat_load"), EnginePhase::chatLoad);
    EXPECT_EQ(reply_phase::enginePhaseOf("rag_download"), EnginePhase::ragDownload);
    EXPECT_EQ(reply_phase::enginePhaseOf("rag_ingest"), EnginePhase::ragIngest);
    EXPECT_EQ(reply_phase::enginePhaseOf("convert"), EnginePhase::other);
}

}  // namespace reply_phase_test
