/*
 * Pins down how MorviReceiver turns text into states, with lines handed in directly and no socket
 * bound. There are two ways to observe it: state() is up to date as soon as an ingest call
 * returns, while the signals go out later from a posted call and reach a MorviRecorder once the
 * event loop runs. The stream tests therefore wait on a recorder, and most fold tests just read
 * state(). Run data such as the layer map, the glow and the time window begins anew with a sweep
 * line; the line count and the console carry on.
 */
#include "morvi/morvi_receiver.h"

#include <gtest/gtest.h>

#include "morvi_recorder.h"
#include "morvi_test_lines.h"

namespace {

// An empty label leaves the field out altogether. The label is inserted without escaping, so it
// must hold no quotes or backslashes. The fixed seq of 7 is what the sweep test expects from
// lastSeq().
std::string sweepLine(const std::string& label) {
    return R"({"v":"morvi1","phase":"sweep","seq":7)" + (label.empty() ? "" : R"(,"label":")" + label + "\"") + "}";
}

// Keeps the map's own iteration order, so comparing two results compares the order of the layers
// as well as their indexes.
std::vector<std::int64_t> layersOf(const MorviState& state) {
    std::vector<std::int64_t> indexes;
    for (const MorviEvent& event : *state.latestByIdx()) {
        indexes.push_back(event.idx());
    }
    return indexes;
}

TEST(MorviReceiverStreamTest, ADatagramOfThreeLinesPublishesItsRawLinesInOrderThenOneStateAfterTheCall) {
    MorviReceiver receiver;
    MorviRecorder recorder(receiver);
    receiver.ingestText(morviLayerLine(0, "Dense") + "\n" + morviLayerLine(1, "LSTM") + "\n" +
                        morviLayerLine(2, "RNN") + "\n");
    EXPECT_TRUE(recorder.states.empty());  // delivered from a posted call, not during ingestText
    ASSERT_TRUE(recorder.waitForStates(1));
    // Runs whatever else is queued, so that a second state for the same datagram would show up
    // before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.states.size(), 1u);
    EXPECT_EQ(recorder.states[0].lastIdx(), 2);
    EXPECT_EQ(recorder.states[0].eventCount(), 3);
    EXPECT_EQ(recorder.states[0].latestByIdx()->size(), 3u);
    // One r for each raw line and one s for each state: the lines of a batch go out ahead of the
    // state they lead to.
    EXPECT_EQ(recorder.order, "rrrs");
    EXPECT_EQ(recorder.raws, (std::vector<std::string>{morviLayerLine(0, "Dense"), morviLayerLine(1, "LSTM"),
                                                       morviLayerLine(2, "RNN")}));
    EXPECT_EQ(receiver.state().eventCount(), 3);

    // A later line is a state of its own.
    receiver.ingestLine(morviLayerLine(3, "Dense"));
    ASSERT_TRUE(recorder.waitForStates(2));
    EXPECT_EQ(recorder.states[1].eventCount(), 4);
    EXPECT_EQ(recorder.order, "rrrsrs");
}

// The state published once for many lines is the one the lines give folded one at a time: the layer map, the glow,
// the console, the run's label and completeness, the window and the Parallel layer.
TEST(MorviReceiverStreamTest, ABatchFoldsToTheStateItsLinesGiveOneByOne) {
    const std::string branches = R"("branches":[{"type":"Dense","slot":0},{"type":"LSTM","remote":true}])";
    std::vector<std::string> lines;
    // 150 lines over 40 indexes: 0 to 29 come four times and 30 to 39 three times, so the batch
    // has to replace layers as well as add them. Index 7 is the Parallel one.
    for (int i = 0; i < 150; ++i) {
        lines.push_back(morviLayerLine(i % 40, i % 40 == 7 ? "Parallel" : "Dense",
                                       (i % 40 == 7 ? branches + "," : std::string()) + R"("seq":)" +
                                           std::to_string(i + 1) + R"(,"t0_ns":)" + std::to_string(1000 * i) +
                                           R"(,"t1_ns":)" + std::to_string(1000 * i + 500)));
    }
    // The sweep sits in the middle of the datagram, so the batch must begin a new run part-way and
    // still publish one state.
    lines.push_back(sweepLine("second"));
    for (int i = 0; i < 120; ++i) {
        lines.push_back(morviLayerLine(i % 3, i % 3 == 1 ? "LSTM" : "Dense", R"("seq":)" + std::to_string(200 + i)));
    }
    std::string datagram;
    for (const std::string& line : lines) {
        datagram += line + "\n";
    }

    MorviReceiver batched;
    MorviRecorder recorder(batched);
    batched.ingestText(datagram);
    ASSERT_TRUE(recorder.waitForStates(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.states.size(), 1u);

    MorviReceiver single;
    MorviState expected;
    // The copy left after the last line is the one compared.
    for (const std::string& line : lines) {
        single.ingestLine(line);
        expected = single.state();
    }
    const MorviState& got = recorder.states[0];
    EXPECT_EQ(got.eventCount(), expected.eventCount());
    EXPECT_EQ(got.lastSeq(), expected.lastSeq());
    EXPECT_EQ(got.lastIdx(), expected.lastIdx());
    EXPECT_EQ(got.runId(), expected.runId());
    EXPECT_EQ(got.runLabel(), expected.runLabel());
    EXPECT_EQ(got.topologyComplete(), expected.topologyComplete());
    EXPECT_EQ(got.layoutRevision(), expected.layoutRevision());
    EXPECT_EQ(got.timeMinNs(), expected.timeMinNs());
    EXPECT_EQ(got.timeMaxNs(), expected.timeMaxNs());
    EXPECT_EQ(got.playheadNs(), expected.playheadNs());
    EXPECT_EQ(layersOf(got), layersOf(expected));
    EXPECT_EQ(got.pulseByIdx()->size(), expected.pulseByIdx()->size());
    // The last line has just lit its layer and no tick has run, so the glow is at its full level.
    EXPECT_EQ(got.pulseByIdx()->level(), 1.0);
    EXPECT_EQ(got.logLines().toList(), expected.logLines().toList());
    // From the sweep on there are 121 lines, too few to fill the console's 200, so a full console
    // also shows that lines of the first run are kept.
    EXPECT_EQ(got.logLines().size(), MorviReceiver::kMaxLogLines);
    // The second run sends only Dense and LSTM layers, which is why a Parallel layer is checked
    // separately on the first run below.
    EXPECT_EQ(got.parallelLayer().has_value(), expected.parallelLayer().has_value());
    EXPECT_EQ(got.lastEvent()->raw(), lines.back());
    // All 271 raw lines arrive, although the console keeps 200.
    EXPECT_EQ(recorder.raws, lines);

    // The first run's Parallel layer, before the sweep.
    MorviReceiver firstRun;
    std::string firstHalf;
    // The first 150 entries are the lines before the sweep.
    for (int i = 0; i < 150; ++i) {
        firstHalf += lines[i] + "\n";
    }
    firstRun.ingestText(firstHalf);
    ASSERT_TRUE(firstRun.state().parallelLayer().has_value());
    EXPECT_EQ(firstRun.state().parallelLayer()->idx(), 7);
    EXPECT_TRUE(firstRun.state().topologyComplete());
}

TEST(MorviReceiverStreamTest, DisposeEndsTheStreamsAndDropsWhatWasStillQueued) {
    MorviReceiver receiver;
    MorviRecorder recorder(receiver);
    // Queues a raw line and a state that are not delivered yet, as the event loop has not run.
    receiver.ingestLine(morviLayerLine(0, "Dense"));
    receiver.dispose();
    // Nothing has run the event loop since dispose(), so closed is emitted within the call itself.
    EXPECT_TRUE(recorder.closed);
    receiver.ingestLine(morviLayerLine(1, "Dense"));
    receiver.tickPulse();
    QCoreApplication::processEvents();
    // A second pass runs anything that the first one posted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.states.empty());
    EXPECT_TRUE(recorder.raws.empty());
    // result() blocks until the future is finished, so start() on a disposed receiver has to
    // answer without this thread's event loop.
    EXPECT_FALSE(receiver.start().result());
}

TEST(MorviReceiverFoldTest, DatagramsSplitAtLineFeedsAndNothingCarriesOver) {
    MorviReceiver receiver;
    const std::string line = morviLayerLine(4, "Dense");
    // Neither piece is a valid line by itself. Had the first ten bytes been kept for the next
    // call, the two would join into one event and the count would be 1.
    receiver.ingestText(line.substr(0, 10));
    receiver.ingestText(line.substr(10));
    EXPECT_EQ(receiver.state().eventCount(), 0);
    // Empty lines are not counted, and the carriage return is trimmed from the raw text.
    receiver.ingestText("\n\n" + line + "\r\n\n");
    EXPECT_EQ(receiver.state().eventCount(), 1);
    EXPECT_EQ(receiver.state().lastEvent()->raw(), line);
}

TEST(MorviReceiverFoldTest, BytesAboveAsciiArriveOneCharacterPerByte) {
    MorviReceiver receiver;
    MorviRecorder recorder(receiver);
    // 0xE9 is a single byte here and becomes U+00E9, which the strings below hold as two UTF-8
    // bytes. The line carries just v and layer, which is enough to be accepted.
    receiver.ingestDatagram(QByteArray(R"({"v":"morvi1","layer":"caf)") + char(0xE9) + R"("})" + char(0xA0));
    ASSERT_EQ(receiver.state().eventCount(), 1);
    EXPECT_EQ(receiver.state().lastEvent()->layer(), "caf\u00E9");
    ASSERT_TRUE(recorder.waitForStates(1));
    ASSERT_EQ(recorder.raws.size(), 1u);
    EXPECT_EQ(recorder.raws[0], R"({"v":"morvi1","layer":"café"})");  // the trailing 0xA0 is U+00A0, trimmed
}

TEST(MorviReceiverFoldTest, ASweepBeginsANewRunAndCountsAsALine) {
    MorviReceiver receiver;
    receiver.ingestLine(morviLayerLine(0, "Dense", R"("t0_ns":5,"t1_ns":9)"));
    receiver.ingestLine(sweepLine("run B"));
    // A copy, so the checks below describe this moment whatever is ingested later.
    const MorviState labelled = receiver.state();
    EXPECT_EQ(labelled.runLabel(), "run B");
    EXPECT_EQ(labelled.runId(), 1);
    // What belongs to a run starts over: layers, glow, last event and index, and the time window,
    // which returns to 0..1 with the playhead at 0.
    EXPECT_TRUE(labelled.latestByIdx()->empty());
    EXPECT_TRUE(labelled.pulseByIdx()->empty());
    EXPECT_EQ(labelled.lastIdx(), -1);
    EXPECT_FALSE(labelled.lastEvent().has_value());
    // What belongs to the feed goes on: the count includes both lines, lastSeq() takes the sweep's
    // 7, and the console still has the first layer's line.
    EXPECT_EQ(labelled.eventCount(), 2);
    EXPECT_EQ(labelled.lastSeq(), 7);
    EXPECT_EQ(labelled.timeMinNs(), 0);
    EXPECT_EQ(labelled.timeMaxNs(), 1);
    EXPECT_EQ(labelled.playheadNs(), 0);
    EXPECT_EQ(labelled.logLines().size(), 2u);
    EXPECT_EQ(labelled.logLines().newest(), "=== SWEEP: run B ===");

    receiver.ingestLine(morviLayerLine(3, "Dense"));
    EXPECT_EQ(receiver.state().runId(), 1);
    EXPECT_EQ(receiver.state().runLabel(), "run B");
    // A sweep without a label is named "new network" and raises the run id like any other.
    receiver.ingestLine(sweepLine(""));
    EXPECT_EQ(receiver.state().runLabel(), "new network");
    EXPECT_EQ(receiver.state().runId(), 2);
}

TEST(MorviReceiverFoldTest, LayerLinesFillTheRunMapPulsesAndConsole) {
    MorviReceiver receiver;
    receiver.ingestLine(morviLayerLine(2, "Dense", R"("seq":1)"));
    receiver.ingestLine(morviLayerLine(0, "LSTM", R"("seq":2)"));
    receiver.ingestLine(morviLayerLine(2, "RNN", R"("seq":3)"));
    const MorviState& state = receiver.state();
    // Layers stand in the order they first arrived, 2 before 0. The later RNN line replaces layer
    // 2 in its place instead of moving it to the end.
    EXPECT_EQ(layersOf(state), (std::vector<std::int64_t>{2, 0}));
    EXPECT_EQ(state.latestByIdx()->find(2)->layer(), "RNN");
    EXPECT_EQ(state.pulseByIdx()->at(0), 1.0);
    EXPECT_EQ(state.pulseByIdx()->at(2), 1.0);
    EXPECT_EQ(state.lastSeq(), 3);
    EXPECT_EQ(state.lastIdx(), 2);
    EXPECT_EQ(state.runId(), 0);
    // The console keeps a line for each event, so index 2 appears twice here though the map holds
    // its latest event alone.
    EXPECT_EQ(state.logLines().toList(),
              (std::vector<std::string>{"#2     Dense @ z0·y0·x0·L0 conn=0", "#0     LSTM @ z0·y0·x0·L0 conn=0",
                                        "#2     RNN @ z0·y0·x0·L0 conn=0"}));
}

TEST(MorviReceiverFoldTest, TheConsoleKeepsTheLast200LinesAndClearsWithoutLosingTheCount) {
    MorviReceiver receiver;
    // One line more than the console holds, so exactly the first, #0, is pushed out.
    for (int i = 0; i < 201; ++i) {
        receiver.ingestLine(morviLayerLine(i, "Dense"));
    }
    const std::vector<std::string> lines = receiver.state().logLines().toList();
    ASSERT_EQ(lines.size(), 200u);
    // rfind with position 0 tests for a prefix. The space after the number keeps "#1 " from
    // matching #10 or #100.
    EXPECT_EQ(lines.front().rfind("#1 ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("#200 ", 0), 0u);
    EXPECT_EQ(receiver.state().eventCount(), 201);
    receiver.clearLog();
    EXPECT_TRUE(receiver.state().logLines().empty());
    EXPECT_EQ(receiver.state().eventCount(), 201);
}

TEST(MorviReceiverFoldTest, TimeWindowAndPlayhead) {
    MorviReceiver receiver;
    // The first start replaces the window's initial 0 instead of being folded with it, which would
    // leave 0. The end of 0 lies below the initial 1, so 1 stays, while the playhead follows the
    // layer's own end to 0.
    receiver.ingestLine(morviLayerLine(0, "Dense", R"("t0_ns":100,"t1_ns":0)"));
    EXPECT_EQ(receiver.state().timeMinNs(), 100);
    EXPECT_EQ(receiver.state().timeMaxNs(), 1);
    EXPECT_EQ(receiver.state().playheadNs(), 0);

    // The window's start lies after its end: the playhead is kept between the two.
    receiver.setPlayhead(50, true);
    EXPECT_EQ(receiver.state().playheadNs(), 50);
    // -5 is raised to 1, the lower of the two edges even though it is the window's end.
    receiver.setPlayhead(-5, true);
    EXPECT_EQ(receiver.state().playheadNs(), 1);

    // Now the window widens both ways, to 20 and 300, and the playhead follows to 300 because the
    // last setPlayhead asked for that.
    receiver.ingestLine(morviLayerLine(1, "Dense", R"("t0_ns":20,"t1_ns":300)"));
    EXPECT_EQ(receiver.state().timeMinNs(), 20);
    EXPECT_EQ(receiver.state().timeMaxNs(), 300);
    EXPECT_EQ(receiver.state().playheadNs(), 300);

    // The second argument turns following the newest layer on or off; the position is held to the
    // window either way, so 1000 becomes 300.
    receiver.setPlayhead(1000, false);
    EXPECT_EQ(receiver.state().playheadNs(), 300);
    EXPECT_FALSE(receiver.state().followLive());
    receiver.setPlayhead(150, false);
    // With following off, the window grows to 500 and the playhead stays where it was put.
    receiver.ingestLine(morviLayerLine(2, "Dense", R"("t0_ns":400,"t1_ns":500)"));
    EXPECT_EQ(receiver.state().playheadNs(), 150);
    EXPECT_EQ(receiver.state().timeMaxNs(), 500);

    receiver.setPlayhead(150, true);
    receiver.ingestLine(morviLayerLine(3, "Dense", R"("t0_ns":450,"t1_ns":480)"));
    EXPECT_EQ(receiver.state().playheadNs(), 480);  // the newest layer's end, not the window's
    EXPECT_TRUE(receiver.state().followLive());
}

TEST(MorviReceiverFoldTest, ExtremeTimesAndIndexesFoldWithoutOverflow) {
    MorviReceiver receiver;
    // The literal is INT64_MIN. Together the two lines span more nanoseconds than an int64 can
    // hold, and counting one past the index INT64_MAX would overflow as well.
    receiver.ingestLine(morviLayerLine(INT64_MAX, "Dense", R"("t0_ns":-9223372036854775808,"t1_ns":-5)"));
    receiver.ingestLine(morviLayerLine(0, "Dense", R"("t0_ns":0,"t1_ns":9223372036854775807)"));
    const MorviState& state = receiver.state();
    // Layers 0 and INT64_MAX leave a gap between them, so the run is not complete.
    EXPECT_FALSE(state.topologyComplete());
    EXPECT_EQ(state.timeMinNs(), INT64_MIN);
    EXPECT_EQ(state.timeMaxNs(), INT64_MAX);
    receiver.setPlayhead(INT64_MIN, false);
    EXPECT_EQ(receiver.state().playheadNs(), INT64_MIN);
}

TEST(MorviReceiverFoldTest, PulsesFadeTogetherUntilTheMapEmpties) {
    MorviReceiver receiver;
    receiver.ingestLine(morviLayerLine(0, "Dense"));
    receiver.ingestLine(morviLayerLine(1, "Dense"));
    const auto layers = receiver.state().latestByIdx();
    int ticks = 0;
    // The limit of 100 ends the loop if the glow never fades, and the tick check below then fails
    // instead of the test hanging.
    while (!receiver.state().pulseByIdx()->empty() && ticks < 100) {
        const auto before = receiver.state().pulseByIdx();
        receiver.tickPulse();
        ++ticks;
        EXPECT_NE(receiver.state().pulseByIdx(), before);  // every fade step brings a new map
        EXPECT_EQ(receiver.state().pulseByIdx()->at(0), receiver.state().pulseByIdx()->at(1));
    }
    EXPECT_EQ(ticks, 22);  // about 1.05 s of 50 ms steps
    // Fading leaves the layer map alone: it is still the very one taken before the first tick.
    EXPECT_EQ(receiver.state().latestByIdx(), layers);

    QCoreApplication::processEvents();  // deliver what is queued before recording
    MorviRecorder recorder(receiver);
    receiver.tickPulse();  // nothing to fade: nothing published
    // Clearing the log does publish, which gives the wait below something to end on.
    receiver.clearLog();
    ASSERT_TRUE(recorder.waitForStates(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.states.size(), 1u);
}

TEST(MorviReceiverFoldTest, ALabelIsInferredWhenTheBranchLayoutChangesInAnUnlabelledRun) {
    const std::string first = R"("branches":[{"type":"Dense","slot":0}],"combine":"add")";
    // Adds a remote branch to the first layout, so the signature differs.
    const std::string second = R"("branches":[{"type":"Dense","slot":0},{"type":"LSTM","remote":true}])";
    MorviReceiver receiver;
    receiver.ingestLine(morviLayerLine(0, "Parallel", first));
    EXPECT_EQ(receiver.state().runLabel(), "");  // the first signature only sets it
    receiver.ingestLine(morviLayerLine(0, "Parallel", first));
    EXPECT_EQ(receiver.state().runLabel(), "");
    // The inferred label joins the local branch's type with "regional" for the remote one.
    receiver.ingestLine(morviLayerLine(0, "Parallel", second));
    EXPECT_EQ(receiver.state().runLabel(), "Dense+regional");

    // The same change leaves a label given by a sweep alone.
    MorviReceiver labelled;
    labelled.ingestLine(sweepLine("given"));
    labelled.ingestLine(morviLayerLine(0, "Parallel", first));
    labelled.ingestLine(morviLayerLine(0, "Parallel", second));
    EXPECT_EQ(labelled.state().runLabel(), "given");
}

TEST(MorviReceiverFoldTest, ANewLayerBeyondTheRunCapIsCountedButNotAdded) {
    MorviReceiver receiver;
    const auto cap = static_cast<std::int64_t>(MorviReceiver::kMaxLayersPerRun);
    for (std::int64_t idx = 0; idx < cap; ++idx) {
        receiver.ingestLine(morviLayerLine(idx, "Dense"));
    }
    // Indexes 0 to cap - 1 fill the run, so this one is refused as a layer. Its line still counts
    // and sets lastSeq(), while lastIdx() stays at the last layer held.
    receiver.ingestLine(morviLayerLine(cap, "Dense", R"("seq":41)"));
    EXPECT_EQ(receiver.state().latestByIdx()->size(), MorviReceiver::kMaxLayersPerRun);
    EXPECT_FALSE(receiver.state().latestByIdx()->contains(cap));
    EXPECT_EQ(receiver.state().eventCount(), cap + 1);
    EXPECT_EQ(receiver.state().lastSeq(), 41);
    EXPECT_EQ(receiver.state().lastIdx(), cap - 1);

    receiver.ingestLine(morviLayerLine(7, "LSTM"));  // a known layer still updates
    EXPECT_EQ(receiver.state().latestByIdx()->find(7)->layer(), "LSTM");
    receiver.ingestLine(sweepLine("next"));
    receiver.ingestLine(morviLayerLine(cap, "Dense"));  // a new run starts empty
    EXPECT_TRUE(receiver.state().latestByIdx()->contains(cap));
}

}  // namespace
