/*
 * Checks the rules behind starting a new chat: the JSON map sent to start one, the button labels,
 * the height of the sheet, the model tiles and the style names. Each function is called directly
 * with plain values, mostly from tables. The map is compared as a dump, so its key order is fixed
 * here too.
 */
#include "chat/new_chat_rules.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace new_chat_rules_test {

TEST(NewChatRules, TheStartMapHoldsItsKeysInOrder) {
    auto persona = std::make_shared<EmojiPersona>();
    persona->id = 4;
    persona->name = "Fox";
    persona->file = "fox.png";
    struct Case {
        const char* name;
        new_chat::Choice choice;
        const char* expected;
    };
    // The backend is written as its number, 0 for tiled, 1 for GPU and 2 for SIMD, and "use_gpu"
    // is true for 1 alone. Renumbering the enum would change the map. The style and persona keys
    // are left out when absent, not written as null.
    const Case cases[] = {
        {"a chat on the tiled CPU",
         {"org/qwen", AIInferenceBackend::cpuTiled, std::nullopt, nullptr},
         R"({"repo_id":"org/qwen","inference_backend":0,"use_gpu":false})"},
        {"a chat on the GPU",
         {"org/qwen", AIInferenceBackend::gpu, std::nullopt, nullptr},
         R"({"repo_id":"org/qwen","inference_backend":1,"use_gpu":true})"},
        {"a thread on the SIMD CPU with a persona",
         {"?", AIInferenceBackend::cpuSimd, "roots", persona},
         R"({"repo_id":"?","inference_backend":2,"use_gpu":false,"thread_style":"roots",)"
         R"("emoji_meta":{"emoji_id":4,"emoji_name":"Fox","emoji_file":"fox.png"}})"},
        {"a chat with a persona",
         {"m", AIInferenceBackend::gpu, std::nullopt, persona},
         R"({"repo_id":"m","inference_backend":1,"use_gpu":true,)"
         R"("emoji_meta":{"emoji_id":4,"emoji_name":"Fox","emoji_file":"fox.png"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = new_chat::startMap(c.choice);
        // ASSERT leaves the test at once, so the dereference on the next line never meets an empty
        // result.
        ASSERT_TRUE(start);
        EXPECT_EQ(start->dump(), c.expected);
    }
    // A style and a persona do not make up for a missing model.
    EXPECT_FALSE(new_chat::startMap({std::nullopt, AIInferenceBackend::gpu, "spark", persona}))
        << "no model chosen: nothing starts";
}

TEST(NewChatRules, StartButtonLabels) {
    EXPECT_EQ(new_chat::startChatLabel(AIInferenceBackend::cpuTiled), "Start chat · mount CPU · Tiled");
    EXPECT_EQ(new_chat::startChatLabel(AIInferenceBackend::cpuSimd), "Start chat · mount CPU · SIMD");
    struct Case {
        const char* style;
        AIInferenceBackend backend;
        const char* label;
    };
    for (const Case& c : {Case{"echo", AIInferenceBackend::gpu, "Start Echo · mount GPU · WebGPU"},
                          Case{"spark", AIInferenceBackend::cpuTiled, "Start Spark · mount CPU · Tiled"},
                          Case{"roots", AIInferenceBackend::cpuSimd, "Start Roots · mount CPU · SIMD"}}) {
        EXPECT_EQ(new_chat::startThreadLabel(c.style, c.backend), c.label);
    }
}

TEST(NewChatRules, SmallWindowsOpenTheSheetNearlyFull) {
    struct Case {
        QSize window;
        double preferred;
        double extent;
    };
    // Either side can make a window small, and then 0.97 replaces the preferred share, whether
    // 0.62 or 0.78. A width of 599 is small and 600 is not; a height of 720 is small and 740 is
    // not.
    const Case cases[] = {
        {{1280, 720}, 0.62, 0.97}, {{1280, 720}, 0.78, 0.97}, {{1280, 900}, 0.62, 0.62},
        {{1280, 900}, 0.78, 0.78}, {{599, 900}, 0.62, 0.97},  {{600, 740}, 0.62, 0.62},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(new_chat::sheetExtent(c.window, c.preferred), c.extent)
            << c.window.width() << "x" << c.window.height();
    }
}

TEST(NewChatRules, ModelTilesFallBackToQuestionMarkAndId) {
    struct Case {
        const char* entry;
        const char* id;
        const char* title;
        bool standalone;
    };
    // A missing or non-string id becomes "?", and a missing title repeats the id after that
    // fallback, so {"repo_id":7} shows "?" twice. The string "true" does not make a tile
    // standalone.
    const Case cases[] = {
        {R"({"repo_id":"org/a","title":"A","standalone_entity":true})", "org/a", "A", true},
        {R"({"repo_id":"org/b","standalone_entity":"true"})", "org/b", "org/b", false},
        {R"({"title":"Nameless"})", "?", "Nameless", false},
        {R"({"repo_id":7})", "?", "?", false},
        {R"(null)", "?", "?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const new_chat::ModelTile tile = new_chat::modelTile(KessalJson::parse(c.entry));
        EXPECT_EQ(tile.id, c.id);
        EXPECT_EQ(tile.title, c.title);
        EXPECT_EQ(tile.standalone, c.standalone);
    }
    EXPECT_EQ(new_chat::firstModelId(KessalJson::parse(R"([{"repo_id":"x"},{"repo_id":"y"}])")), "x");
    EXPECT_FALSE(new_chat::firstModelId(KessalJson::array()));
}

TEST(NewChatRules, StyleNames) {
    EXPECT_EQ(new_chat::styleName("spark"), "Spark");
    EXPECT_EQ(new_chat::styleName("echo"), "Echo");
    EXPECT_EQ(new_chat::styleName("roots"), "Roots");
    // An unknown style falls back to "Spark" instead of failing.
    EXPECT_EQ(new_chat::styleName("other"), "Spark");
}

}  // namespace new_chat_rules_test
