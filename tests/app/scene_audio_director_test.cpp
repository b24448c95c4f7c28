/*
 * Checks how JSON status texts from the engine become sounds. A director loads its cue list, opens
 * a session and applies each command whose seq is above the last one, playing through the audio
 * store. The players are fakes that record their calls, and the clock moves only when a test
 * advances it, so the delay after a session's end is checked to the millisecond. The cue list must
 * be loaded and a session open before a command has any effect.
 */
#include "app/scene_audio_director.h"

#include <QDir>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "app/qt_sound_player.h"
#include "audio_test_fixture.h"
#include "engine/fake_library.h"
#include "engine/kessal_engine.h"
#include "fake_clock.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWind = "audio/wind.mp3";
constexpr const char* kCrack = "audio/crack.mp3";

// A cue list of its own in a packaged assets folder of its own, a loaded director and an open session.
class SceneAudio : public AudioTest {
protected:
    // The order matters: the assets root and the cue list must be in place before the director
    // loads, and the session opens last.
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_TRUE(m_assets.isValid());
        packaged_assets::setRootForTesting(m_assets.path());
        writeCueList(R"({"wind": "audio/wind.mp3", "crack": "audio/crack.mp3"})");
        m_director = std::make_unique<SceneAudioDirector>(store(), clock.delayedCall());
        ASSERT_TRUE(director().ensureLoaded());
        director().beginSession();
    }

    void TearDown() override {
        // The director works on the fixture's store, so it goes before the base class tears down.
        // The assets root is shared by the whole process and is put back for the tests that
        // follow.
        m_director.reset();
        packaged_assets::setRootForTesting(QString());
        AudioTest::TearDown();
    }

    void writeCueList(const QByteArray& text) { writeText(m_assets.path() + "/audio/scene_cues.json", text); }

    void apply(const char* status) { director().applyEngineStatusText(status); }

    SceneAudioDirector& director() { return *m_director; }

    FakeClock clock;

private:
    QTemporaryDir m_assets;
    std::unique_ptr<SceneAudioDirector> m_director;
};

struct CommandCase {
    const char* name;
    // Applied one after another in the same session, like the frames of a running scene.
    std::vector<const char*> statuses;
    QStringList played;
    // The seq expected after the last status; 0 means that no command counted.
    std::int64_t lastSeq;
};

// Only a seq above the last one counts. An empty cue leaves the last seq alone, so after seq 3
// without a cue, seq 2 still plays. An unknown cue does raise it, so after "thunder" with seq 4,
// "wind" with seq 3 is skipped. A seq of 2.9 becomes 2, and a second command with seq 2 is no
// longer higher.
const CommandCase kCommandCases[] = {
    {"commands play in list order",
     {R"({"anim_audio":[{"seq":1,"cue":"wind"},{"seq":2,"cue":"crack"}]})"},
     {kWind, kCrack},
     2},
    {"the same list on later frames plays each command once",
     {R"({"anim_audio":[{"seq":1,"cue":"wind"}]})", R"({"anim_audio":[{"seq":1,"cue":"wind"}]})",
      R"({"anim_audio":[{"seq":1,"cue":"wind"},{"seq":2,"cue":"crack"}]})"},
     {kWind, kCrack},
     2},
    {"a command without seq is never applied", {R"({"anim_audio":[{"cue":"wind"},{"seq":0,"cue":"crack"}]})"}, {}, 0},
    {"a lower seq after a higher one is skipped",
     {R"({"anim_audio":[{"seq":7,"cue":"wind"},{"seq":5,"cue":"crack"}]})"},
     {kWind},
     7},
    {"an empty cue does not advance seq",
     {R"({"anim_audio":[{"seq":3,"cue":""},{"seq":2,"cue":"crack"}]})"},
     {kCrack},
     2},
    {"an unknown cue advances seq and plays nothing",
     {R"({"anim_audio":[{"seq":4,"cue":"thunder"},{"seq":3,"cue":"wind"}]})"},
     {},
     4},
    {"a fractional seq is truncated",
     {R"({"anim_audio":[{"seq":2.9,"cue":"wind"},{"seq":2,"cue":"crack"}]})"},
     {kWind},
     2},
    {"elements that are not objects are skipped",
     {R"({"anim_audio":[1,"wind",null,{"seq":1,"cue":"crack"}]})"},
     {kCrack},
     1},
    {"any action but stop plays", {R"({"anim_audio":[{"seq":1,"action":"boom","cue":"wind"}]})"}, {kWind}, 1},
    {"malformed statuses apply nothing",
     {"", "not json", "[]", "null", R"({"anim_audio":{"seq":1,"cue":"wind"}})", R"({"anim_audio":[]})",
      R"({"other":[{"seq":1,"cue":"wind"}]})"},
     {},
     0},
};

TEST_F(SceneAudio, CommandsApplyOnceEachInRisingOrder) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        // A new session sets the last seq back to 0, so the cases don't affect each other. The
        // play log runs on through them all, so each case looks only at what was added after its
        // start.
        director().beginSession();
        const qsizetype before = players.playLog().size();
        for (const char* status : c.statuses) {
            apply(status);
        }
        EXPECT_EQ(players.playLog().mid(before), c.played);
        EXPECT_EQ(director().lastSeq(), c.lastSeq);
    }
}

TEST_F(SceneAudio, PlayTakesLoopAndVolumeFromTheCommand) {
    struct Case {
        const char* command;
        bool loop;
        double volume;
    };
    // The command's volume scales a level of 0.72, and the result stays between 0 and 1: 0.5 gives
    // 0.36, 2 would give 1.44 and is cut to 1, and -1 gives 0. A volume that is not a number
    // counts as 1. Only a real true loops; the number 1 does not.
    const Case cases[] = {
        {R"({"seq":1,"cue":"wind","loop":true,"volume":0.5})", true, 0.72 * 0.5},
        {R"({"seq":2,"cue":"wind","loop":1})", false, 0.72},
        {R"({"seq":3,"cue":"wind","volume":2})", false, 1.0},
        {R"({"seq":4,"cue":"wind","volume":-1})", false, 0.0},
        {R"({"seq":5,"cue":"wind","volume":"loud"})", false, 0.72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        director().applyEngineStatusText(std::string(R"({"anim_audio":[)") + c.command + "]}");
        const FakeSoundPlayers::State* player = players.playerOf(kWind);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->loop, c.loop);
        EXPECT_DOUBLE_EQ(player->volume, c.volume);
        // The last four recorded calls belong to this command and must open with a stop, so a cue
        // still sounding is halted before it starts anew.
        EXPECT_EQ(player->calls.mid(player->calls.size() - 4).first(), "stop");
    }
    // One player per cue, kept across plays.
    EXPECT_EQ(players.playerOf(kWind)->plays, 5);
}

TEST_F(SceneAudio, StopSilencesItsCueOnly) {
    // The stop for "thunder" matches no cue and silences nothing, but its seq still counts, which
    // is why the last seq is 4.
    apply(R"({"anim_audio":[{"seq":1,"cue":"wind","loop":true},{"seq":2,"cue":"crack"},
                            {"seq":3,"action":"stop","cue":"wind"},{"seq":4,"action":"stop","cue":"thunder"}]})");
    EXPECT_EQ(players.playing(), QStringList({kCrack}));
    EXPECT_EQ(director().lastSeq(), 4);
}

TEST_F(SceneAudio, NothingIsHeardOutsideASessionOrWithTheSceneChannelOff) {
    store().setChannelEnabled(AudioChannel::scene, false);
    apply(R"({"anim_audio":[{"seq":1,"cue":"wind"}]})");
    // With the channel off the command is used up in silence, so turning the channel on later does
    // not play it belatedly.
    EXPECT_EQ(director().lastSeq(), 1);
    EXPECT_TRUE(players.playLog().isEmpty());

    store().setChannelEnabled(AudioChannel::scene, true);
    director().endSession();
    apply(R"({"anim_audio":[{"seq":2,"cue":"wind"}]})");
    // Ending the session has set the last seq back to 0, and seq 2, arriving outside a session,
    // does not raise it.
    EXPECT_EQ(director().lastSeq(), 0);
    EXPECT_TRUE(players.playLog().isEmpty());

    // This director never loads its cue list, so even an open session applies nothing and the seq
    // stays at 0.
    SceneAudioDirector unloaded(store(), clock.delayedCall());
    unloaded.beginSession();
    unloaded.applyEngineStatusText(R"({"anim_audio":[{"seq":1,"cue":"wind"}]})");
    EXPECT_EQ(unloaded.lastSeq(), 0);
    EXPECT_TRUE(players.playLog().isEmpty());
}

TEST_F(SceneAudio, WithoutAnOutputDeviceCommandsStillApplyInOrder) {
    // The factory is told that there is no output device. Commands still count up to seq 3, and
    // the delayed stop that falls due within the 3 seconds has to cope as well.
    AudioStore silent(docsPath(), QtSoundPlayer::factory([] { return false; }));
    silent.load();
    SceneAudioDirector quiet(silent, clock.delayedCall());
    ASSERT_TRUE(quiet.ensureLoaded());
    quiet.beginSession();
    quiet.applyEngineStatusText(R"({"anim_audio":[{"seq":1,"cue":"wind","loop":true},{"seq":2,"cue":"crack"},
                                                  {"seq":3,"action":"stop","cue":"wind"}]})");
    EXPECT_EQ(quiet.lastSeq(), 3);
    quiet.endSession();
    clock.advance(3s);
    EXPECT_FALSE(quiet.sessionActive());
    EXPECT_TRUE(players.playLog().isEmpty());
}

// A loop would never end by itself, so it stops with the session. A one-shot may ring on for 2800
// ms: it still plays at 2799 and is silent one millisecond later.
TEST_F(SceneAudio, EndingStopsLoopsAtOnceAndEverythingAfterTheGrace) {
    apply(R"({"anim_audio":[{"seq":1,"cue":"wind","loop":true},{"seq":2,"cue":"crack"}]})");
    director().endSession();
    EXPECT_FALSE(director().sessionActive());
    EXPECT_EQ(players.playing(), QStringList({kCrack}));

    clock.advance(2799ms);
    EXPECT_EQ(players.playing(), QStringList({kCrack}));
    clock.advance(1ms);
    EXPECT_TRUE(players.playing().isEmpty());
}

TEST_F(SceneAudio, ANewSessionWithinTheGraceKeepsTheOldOneShotsPlaying) {
    apply(R"({"anim_audio":[{"seq":1,"cue":"wind","loop":true},{"seq":2,"cue":"crack"}]})");
    director().endSession();
    clock.advance(1000ms);
    director().beginSession();
    EXPECT_EQ(director().lastSeq(), 0);

    // Passes the moment, 2800 ms after the first end, when the old stop would have fallen due. The
    // new session has made it void, so the crack plays on.
    clock.advance(5000ms);
    EXPECT_EQ(players.playing(), QStringList({kCrack}));
    // The new session numbers its commands from 1 again.
    apply(R"({"anim_audio":[{"seq":1,"cue":"wind"}]})");
    EXPECT_EQ(players.playing(), QStringList({kCrack, kWind}));
}

// The call set up by endSession falls due after its director is gone. Advancing the clock beyond
// the grace runs that moment, and it must not touch the destroyed object.
TEST_F(SceneAudio, ADelayedEndOutlivingTheDirectorDoesNothing) {
    {
        SceneAudioDirector shortLived(store(), clock.delayedCall());
        ASSERT_TRUE(shortLived.ensureLoaded());
        shortLived.beginSession();
        shortLived.endSession();
    }
    clock.advance(3000ms);
}

TEST_F(SceneAudio, PollsTheEngineConstructStatusAndSkipsUnreadableReplies) {
    FakeLibrary fake;
    const std::shared_ptr<KessalEngine> engine = KessalEngine::create(fake.library());
    // The status says that nothing is running, yet its commands are applied all the same.
    fake.setReply("KessalConstructStatusJSON", R"({"running":false,"anim_audio":[{"seq":1,"cue":"wind"}]})");
    director().pollEngine(*engine);
    EXPECT_EQ(players.playLog(), QStringList({kWind}));

    // Not UTF-8: the binding raises, the poll skips it.
    fake.setReply("KessalConstructStatusJSON", std::string("{\"anim_audio\":[{\"seq\":2,\"cue\":\"\xff\"}]}"));
    director().pollEngine(*engine);
    // No reply at all, as opposed to an unreadable one; this too is skipped without changing the
    // seq.
    fake.setReply("KessalConstructStatusJSON", std::nullopt);
    director().pollEngine(*engine);
    EXPECT_EQ(players.playLog(), QStringList({kWind}));
    EXPECT_EQ(director().lastSeq(), 1);
    // Two replies were handed out and each was freed exactly once, including the one that could
    // not be decoded. The missing reply left nothing to free.
    EXPECT_EQ(fake.replyFreeCounts(), std::vector<int>({1, 1}));
}

TEST_F(SceneAudio, CueListFailuresAreReportedAndTriedAgain) {
    // A null text stands for a missing file, which the loop makes by removing the list. One value
    // of the wrong type spoils the whole list, even with a good entry beside it.
    const std::pair<const char*, QByteArray> broken[] = {
        {"missing", QByteArray()},
        {"not JSON", "{\"wind\":"},
        {"not an object", R"(["audio/wind.mp3"])"},
        {"a value that is not a text", R"({"wind": "audio/wind.mp3", "crack": 3})"},
    };
    for (const auto& [name, text] : broken) {
        SCOPED_TRACE(name);
        if (text.isNull()) {
            QFile::remove(packaged_assets::path(SceneAudioDirector::kCueListKey));
        } else {
            writeCueList(text);
        }
        SceneAudioDirector fresh(store(), clock.delayedCall());
        EXPECT_FALSE(fresh.ensureLoaded());
        EXPECT_FALSE(fresh.loaded());
    }

    // The last broken list is still on disk, so the first try fails. The same director then
    // succeeds once the list is mended, which shows that a failure is not kept.
    SceneAudioDirector fresh(store(), clock.delayedCall());
    EXPECT_FALSE(fresh.ensureLoaded());
    writeCueList(R"({"crack": "audio/crack.mp3"})");
    EXPECT_TRUE(fresh.ensureLoaded());
    // Loaded once: a later change of the list is not read.
    writeCueList(R"({"wind": "audio/wind.mp3"})");
    EXPECT_TRUE(fresh.ensureLoaded());
    fresh.beginSession();
    fresh.applyEngineStatusText(R"({"anim_audio":[{"seq":1,"cue":"wind"},{"seq":2,"cue":"crack"}]})");
    // Only the crack is heard: "wind" stands in the later list, which was not read, so it is
    // unknown to this director.
    EXPECT_EQ(players.playLog(), QStringList({kCrack}));
}

}  // namespace
