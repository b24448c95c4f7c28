/*
 * Checks what the one-pass functions read from an event map, namely completeness, branch signature
 * and run label, and then holds the running fingerprint to the same answers. Two tables of small
 * maps pin the one-pass results, edge cases included. A seeded random run then feeds the same
 * events to both sides and compares them after each event. The caller hands the map to the running
 * fingerprint in its update and its queries, so the order matters: look up the old event, make the
 * new map, update, then query.
 */
#include "morvi/morvi_fingerprint.h"

#include <random>

#include <gtest/gtest.h>

#include "morvi/morvi_run_fingerprint.h"
#include "morvi_test_lines.h"

namespace {

// Has neither an idx key nor outer braces, so a case can put its own index in front. It gives the
// signature 0:Dense+1:MultiHeadAttentionR|add: slot, colon and type for a branch, R when it is
// remote, then a bar and the combine value.
const std::string kParallel = R"("layer":"Parallel","combine":"add","branches":[{"type":"Dense","slot":0},)"
                              R"({"type":"MultiHeadAttention","slot":1,"remote":true}])";

// Completeness compares counts and does not look for gaps: indexes 0, 3, -1 and -2 are four layers
// and the highest index plus one is 4, so the map passes without 1 and 2. An index of INT64_MAX
// must not wrap when one is added. In a label the first lpc= followed by digits decides: "lpc=x
// lpc=9 lpc=1" asks for 9 layers, and two are too few.
TEST(MorviFingerprintTest, TopologyIsCompleteOnceEveryLayerHasArrived) {
    const struct {
        const char* name;
        std::vector<std::string> layers;
        std::string label;
        bool complete;
    } cases[] = {
        {"no layers", {}, "", false},
        {"layers 0, 1 and 2", {R"("idx":0)", R"("idx":1)", R"("idx":2)"}, "", true},
        {"layers 0 and 2 without 1", {R"("idx":0)", R"("idx":2)"}, "", false},
        {"only layer 0, Parallel", {R"("idx":0,"layer":"Parallel")"}, "", true},
        {"0 and 1 Dense, no label", {R"("idx":0,"layer":"Dense")", R"("idx":1,"layer":"Dense")"}, "", false},
        {"0 and 1 Dense, lpc=2", {R"("idx":0,"layer":"Dense")", R"("idx":1,"layer":"Dense")"}, "net lpc=2 x", true},
        {"0 and 1 Dense, lpc=3", {R"("idx":0,"layer":"Dense")", R"("idx":1,"layer":"Dense")"}, "lpc=3", false},
        {"0 and 1 Dense, LPC=2", {R"("idx":0,"layer":"Dense")", R"("idx":1,"layer":"Dense")"}, "LPC=2", false},
        {"first match decides", {R"("idx":0)", R"("idx":1)"}, "lpc=x lpc=9 lpc=1", false},
        {"lpc= without digits skipped", {R"("idx":0)", R"("idx":1)"}, "lpc= lpc=02", true},
        {"lpc past int64", {R"("idx":0)", R"("idx":1)"}, "lpc=99999999999999999999", false},
        {"highest index INT64_MAX", {R"("idx":9223372036854775807)", R"("idx":0)", R"("idx":1)"}, "", false},
        {"only negative indexes", {R"("idx":-5)", R"("idx":-1)"}, "lpc=2", true},
        {"count test, not each index", {R"("idx":0)", R"("idx":3)", R"("idx":-1)", R"("idx":-2)"}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(topologyComplete(morviMapOf(c.layers), c.label), c.complete);
    }
    // The count may stand anywhere in the label, and leading zeros are read as decimal, not octal.
    EXPECT_EQ(morviLabelLayerCount("a lpc=0042"), 42);
    EXPECT_EQ(morviLabelLayerCount("lpc=9223372036854775807"), INT64_MAX);
    // One past INT64_MAX gives -1, so a count that does not fit is told apart from a real one.
    EXPECT_EQ(morviLabelLayerCount("lpc=9223372036854775808"), -1);
}

// The label has an answer where the signature is empty: the highest index names it even if that
// layer arrived first, and an empty map is called network. The signature needs a Parallel layer
// with branches, and keeps its bar when combine is empty, as in 0:RNN|, where the missing slot
// reads as 0. In the label a remote branch becomes regional whatever its type.
TEST(MorviFingerprintTest, SignatureAndLabelOfTheBranches) {
    const struct {
        const char* name;
        std::vector<std::string> layers;
        std::string signature;
        std::string label;
    } cases[] = {
        {"no layers", {}, "", "network"},
        {"one Dense layer", {R"("idx":0,"layer":"Dense")"}, "", "Dense"},
        {"Dense then LSTM", {R"("idx":0,"layer":"Dense")", R"("idx":1,"layer":"LSTM")"}, "", "LSTM"},
        {"layer 1 arrived first", {R"("idx":1,"layer":"LSTM")", R"("idx":0,"layer":"Dense")"}, "", "LSTM"},
        {"a Parallel layer without branches wins",
         {R"("idx":0,"layer":"Dense")", R"("idx":1,"layer":"LSTM")", R"("idx":2,"layer":"Parallel")"},
         "",
         "Parallel"},
        {"Parallel with a Dense and a remote MHA branch",
         {R"("idx":0,"layer":"Dense")", R"("idx":1,)" + kParallel},
         "0:Dense+1:MultiHeadAttentionR|add",
         "Dense+regional · add"},
        {"Sequential with branches: no signature, yet a label",
         {R"("idx":0,"layer":"Sequential","branches":[{"type":"SwiGLU","slot":4}])"},
         "",
         "SwiGLU"},
        {"all remote, no combine",
         {R"("idx":0,"layer":"Parallel","branches":[{"remote":true,"slot":0},{"remote":true,"slot":1}])"},
         "0:R+1:R|",
         "regional+regional"},
        {"the first Parallel with branches",
         {R"("idx":0,"layer":"Parallel")", R"("idx":1,"layer":"Parallel","branches":[{"type":"RNN"}])",
          R"("idx":2,"layer":"Parallel","branches":[{"type":"LSTM"}])"},
         "0:RNN|",
         "RNN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MorviEventMap map = morviMapOf(c.layers);
        EXPECT_EQ(parallelBranchSignature(map), c.signature);
        EXPECT_EQ(inferRunLabel(map), c.label);
    }
}

// The receiver's running fingerprint gives the answers of the one-pass functions after every line, also when a
// layer is replaced by one of another type, with or without branches.
TEST(MorviFingerprintTest, RunningFingerprintAgreesWithThePassesAfterEveryLine) {
    // The Parallel kinds with branches differ in type, slot, remote flag and combine value, so
    // holding on to the wrong layer shows up as another signature. The Sequential kind has a label
    // from its branches but no signature.
    const std::vector<std::string> kinds = {
        R"("layer":"Dense")",
        R"("layer":"LSTM")",
        R"("layer":"Parallel")",
        R"("layer":"Parallel","branches":[{"type":"Dense","slot":0}])",
        R"("layer":"Parallel","branches":[{"type":"RNN","slot":2,"remote":true}],"combine":"cat")",
        R"("layer":"Sequential","branches":[{"type":"SwiGLU"}])",
    };
    const std::vector<std::string> labels = {"", "lpc=2", "lpc=4"};
    // The fixed seed repeats the same run with one standard library; the distributions may map the
    // same numbers differently in another.
    std::mt19937 random(11);
    for (int run = 0; run < 20; ++run) {
        MorviEventMap map;
        MorviRunFingerprint fingerprint;
        const std::string& label = labels[run % labels.size()];
        for (int line = 0; line < 40; ++line) {
            // At most 5 indexes in even runs and 7 in odd ones, so at least 33 of the 40 lines
            // replace a layer.
            const int idx = std::uniform_int_distribution<int>(run % 2 == 0 ? 0 : -2, 4)(random);
            const std::string& kind = kinds[std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(random)];
            const MorviEvent event = morviEvent(R"("idx":)" + std::to_string(idx) + "," + kind);
            const auto known = map.placeOf(idx);
            const MorviEventMap next = map.withEvent(event);
            // A new layer takes the place at the end, which is the old map's size, and has no
            // previous event. The pointer leads into the old map, so map may be overwritten only
            // after this call.
            fingerprint.update(next, known.value_or(map.size()), known ? &map.at(*known) : nullptr);
            map = next;
            SCOPED_TRACE(testing::Message() << "run " << run << " line " << line);
            const MorviEvent* parallel = fingerprint.parallelLayer(map);
            // No parallel layer stands for the empty signature, which is what the one-pass
            // function gives then.
            ASSERT_EQ(parallel != nullptr ? morviBranchSignatureOf(*parallel) : std::string(),
                      parallelBranchSignature(map));
            ASSERT_EQ(fingerprint.inferRunLabel(map), inferRunLabel(map));
            ASSERT_EQ(fingerprint.topologyComplete(map, label), topologyComplete(map, label));
        }
    }
}

}  // namespace
