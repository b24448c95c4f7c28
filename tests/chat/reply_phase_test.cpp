#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "chat/reply_phase.h"

namespace reply_phase_test {

using reply_phase::Event;

struct PhaseCase {
    const char* name;
    ReplyPhase phase;
    Event event;
    const char* enginePhase;
    ReplyPhase next;
    // A poll with this engine phase sees the end of a job it watched.
    bool jobEnd;
};

void PrintTo(const PhaseCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplyPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(ReplyPhaseTest, EachRoadOwnsItsPhase) {
    const PhaseCase& row = GetParam();
    EXPECT_EQ(reply_phase::next(row.phase, row.event, row.enginePhase), row.next);
    if (row.event == Event::polled) {
        EXPECT_EQ(reply_phase::pollSeesEngineJobEnd(row.phase, row.enginePhase), row.jobEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ReplyPhaseTest,
    ::testing::Values(
        PhaseCase{"APollFollowsTheEnginesGeneration", ReplyPhase::idle, Event::polled, "chat_generate",
                  ReplyPhase::generating, false},
        PhaseCase{"APollFollowsTheEnginesLoad", ReplyPhase::idle, Event::polled, "chat_load", ReplyPhase::loadingModel,
                  false},
        PhaseCase{"OtherJobsAreNotTheChats", ReplyPhase::idle, Event::polled, "rag_ingest", ReplyPhase::idle, false},
        PhaseCase{"AnIdlePollAfterALocalReplyIsItsEnd", ReplyPhase::generating, Event::polled, "idle", ReplyPhase::idle,
                  true},
        PhaseCase{"AnIdlePollAfterALoadIsItsEnd", ReplyPhase::loadingModel, Event::polled, "idle", ReplyPhase::idle,
                  true},
        PhaseCase{"AnIdlePollWhileIdleIsNoEnd", ReplyPhase::idle, Event::polled, "idle", ReplyPhase::idle, false},
        PhaseCase{"AHostsReplyOutlastsTheIdleEngine", ReplyPhase::plexReply, Event::polled, "idle",
                  ReplyPhase::plexReply, false},
        PhaseCase{"AHostsReplyOutlastsALocalLoad", ReplyPhase::plexReply, Event::polled, "chat_load",
                  ReplyPhase::plexReply, false},
        PhaseCase{"ALocalSendGenerates", ReplyPhase::idle, Event::sentLocally, "", ReplyPhase::generating, false},
        PhaseCase{"ASendToTheHostAwaitsIt", ReplyPhase::idle, Event::sentToHost, "", ReplyPhase::plexReply, false},
        PhaseCase{"ARefusedSendIsIdle", ReplyPhase::plexReply, Event::refused, "", ReplyPhase::idle, false},
        PhaseCase{"TheHostsWaitEndsItsReply", ReplyPhase::plexReply, Event::replyEnded, "", ReplyPhase::idle, false},
        PhaseCase{"TheLocalWaitEndsItsReply", ReplyPhase::generating, Event::replyEnded, "", ReplyPhase::idle, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace reply_phase_test
