/*
 * Checks the functions that turn a model's status, the running task and a reply's metrics, all
 * JSON, into the chat's stat chips and its loading and ready flags. Inputs are written as JSON
 * text, parsed by json() and handed over by pointer, alone or inside ChatChromeInputs, so the
 * parsed values are named locals that outlive the calls. Where a whole row of chips matters,
 * shown() flattens it to one string per chip, and a single comparison then covers label, value,
 * order, tap and highlight.
 */
#include "chat/chat_chrome_rules.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace chat_chrome_rules_test {

// Taking text lets a row choose the JSON type as well as the value: 12 is a number, "\"12\"" is a
// string, and the rules treat them differently.
KessalJson json(const char* text) {
    return kessal_json::parse(text);
}

// Only JSON numbers are formatted; a quoted number, null, a boolean or a null pointer gives the
// dash. Speeds keep one decimal and sizes are rounded to whole megabytes, not cut: 1023.6 reads
// "1023.6 tok/s" but "1024 MB".
TEST(ChatChromeRules, FormatsSpeedsAndSizes) {
    struct Case {
        const char* value;
        const char* tps;
        const char* mb;
    };
    const Case cases[] = {
        {"7", "7.0 tok/s", "7 MB"},
        {"12.34", "12.3 tok/s", "12 MB"},
        {"1023.6", "1023.6 tok/s", "1024 MB"},
        {"0", "0.0 tok/s", "0 MB"},
        {"\"12\"", "—", "—"},
        {"null", "—", "—"},
        {"true", "—", "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const KessalJson value = json(c.value);
        EXPECT_EQ(chat_chrome_rules::formatTps(&value), QString::fromUtf8(c.tps));
        EXPECT_EQ(chat_chrome_rules::formatMb(&value), QString::fromUtf8(c.mb));
    }
    EXPECT_EQ(chat_chrome_rules::formatTps(nullptr), QStringLiteral("—"));
    EXPECT_EQ(chat_chrome_rules::formatMb(nullptr), QStringLiteral("—"));
}

// A reply counts as capped when both fields are numbers and the budget is below the request. The
// fractions are then cut, not rounded: 383.7 of 512.9 reads "383/512". An equal or larger budget,
// a missing field or a quoted number falls back to the limit passed as the second argument.
TEST(ChatChromeRules, ReplyChipShowsBudgetOverRequestOnlyWhenCapped) {
    struct Case {
        const char* metrics;
        const char* value;
        bool capped;
    };
    // The fallback of 256 occurs in none of the metrics, so a row that expects it can't pass by
    // showing a number taken from the JSON.
    const Case cases[] = {
        {"{\"reply_tokens_requested\": 512, \"reply_tokens_budget\": 384}", "384/512", true},
        {"{\"reply_tokens_requested\": 512.9, \"reply_tokens_budget\": 383.7}", "383/512", true},
        {"{\"reply_tokens_requested\": 512, \"reply_tokens_budget\": 512}", "256", false},
        {"{\"reply_tokens_requested\": 300, \"reply_tokens_budget\": 512}", "256", false},
        {"{\"reply_tokens_requested\": 512}", "256", false},
        {"{\"reply_tokens_requested\": \"512\", \"reply_tokens_budget\": 384}", "256", false},
        {"{}", "256", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metrics);
        const KessalJson metrics = json(c.metrics);
        EXPECT_EQ(chat_chrome_rules::replyChipValue(&metrics, 256), QString::fromUtf8(c.value));
        EXPECT_EQ(chat_chrome_rules::replyWasCapped(&metrics), c.capped);
    }
    EXPECT_EQ(chat_chrome_rules::replyChipValue(nullptr, 512), QStringLiteral("512"));
}

// The chips of one build as "label=value" with a mark for a tap (>) and a highlight (*).
QStringList shown(const std::vector<ChatStatChip>& chips) {
    QStringList out;
    for (const ChatStatChip& chip : chips) {
        // The tap mark comes before the highlight mark, so a chip with both ends in ">*"; the
        // expected strings depend on that order.
        out << chip.label + QLatin1Char('=') + chip.value + (chip.action != ChatChipAction::none ? ">" : "") +
                   (chip.highlight ? "*" : "");
    }
    return out;
}

// A task counts only when its repo_id is the chat's own model; otherwise the loaded field decides
// between ready and idle. A load of this model outranks loaded being true and clears ready, while
// a generation changes the text but leaves ready set. The string "yes" is not accepted as loaded.
TEST(ChatChromeRules, StatusFollowsOnlyThisChatsTask) {
    struct Case {
        const char* task;
        const char* status;
        const char* shown;
        bool loading;
        bool ready;
    };
    const Case cases[] = {
        {"{\"phase\": \"chat_load\", \"repo_id\": \"m/a\"}", "{\"loaded\": true}", "loading…", true, false},
        {"{\"phase\": \"chat_load\", \"repo_id\": \"m/other\"}", "{\"loaded\": true}", "ready", false, true},
        {"{\"phase\": \"chat_load\", \"repo_id\": \"m/other\"}", "{}", "idle", false, false},
        {"{\"phase\": \"chat_generate\", \"repo_id\": \"m/a\", \"detail\": \"prefill 40%\"}", "{\"loaded\": true}",
         "prefill 40%", false, true},
        {"{\"phase\": \"chat_generate\", \"repo_id\": \"m/a\"}", "{\"loaded\": true}", "generating…", false, true},
        {"{\"phase\": \"chat_generate\", \"repo_id\": \"m/other\", \"detail\": \"x\"}", "{\"loaded\": true}", "ready",
         false, true},
        {"{}", "{\"loaded\": \"yes\"}", "idle", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        const KessalJson task = json(c.task);
        const KessalJson status = json(c.status);
        // The model id given here is what each row's repo_id is matched against: "m/a" is this
        // chat and "m/other" is another one.
        ChatChromeInputs in{QStringLiteral("m/a"), &status, &task};
        EXPECT_EQ(chat_chrome_rules::chips(in).front().value, QString::fromUtf8(c.shown));
        EXPECT_EQ(chat_chrome_rules::flags(in).loading, c.loading);
        EXPECT_EQ(chat_chrome_rules::flags(in).ready, c.ready);
    }
}

TEST(ChatChromeRules, ChipsInOrderByLane) {
    const KessalJson status = json("{\"loaded\": true}");
    const KessalJson task = json("{}");
    // The fractions show each chip's own rule: 2.7 dropped turns are cut to 2, a total of 9.26 is
    // rounded to 9.3, and 1023.6 MB to 1024. No VRAM figure is given, yet its chip stays, with a
    // dash.
    const KessalJson metrics = json(R"({"prefill_tps": 120, "decode_tps": 7, "turns_dropped": 2.7,
        "total_tps": 9.26, "ram_mb": 1023.6, "prefill_tokens": 88,
        "reply_tokens_requested": 512, "reply_tokens_budget": 384})");
    ChatChromeInputs in{QStringLiteral("m/a"), &status, &task, &metrics, 3, 512, 42, false};
    EXPECT_EQ(shown(chat_chrome_rules::chips(in)),
              QStringList({"Status=ready", "Indexed=42>", "Reply=384/512>*", "Retrieved=3>*", "Prefill=120.0 tok/s",
                           "Decode=7.0 tok/s", "Trimmed=2 turns*", "Total=9.3 tok/s", "RAM=1024 MB", "VRAM=—",
                           "Prefill tok=88"}));
    // The same inputs in the other lane rename the second and fourth chips, and the second also
    // loses its tap. Only the first four are compared.
    in.zarnikLane = true;
    const auto thread = shown(chat_chrome_rules::chips(in));
    EXPECT_EQ(thread.mid(0, 4), QStringList({"Status=ready", "Aurn rows=42", "Reply=384/512>*", "Recalled=3>*"}));
}

// Null metrics remove every metric chip, and a retrieved count of 0 removes its chip too. An unset
// memory count hides the Indexed chip, while a count of 0 shows it, so unknown and empty stay
// distinct.
TEST(ChatChromeRules, ANewChatShowsOnlyStatusMemoryAndTheLimit) {
    const KessalJson status = json("{\"loaded\": false}");
    const KessalJson task = json("{}");
    ChatChromeInputs in{QStringLiteral("m/a"), &status, &task, nullptr, 0, 512, std::nullopt, false};
    EXPECT_EQ(shown(chat_chrome_rules::chips(in)), QStringList({"Status=idle", "Reply=512>"}));
    in.memoryCount = 0;
    EXPECT_EQ(shown(chat_chrome_rules::chips(in)), QStringList({"Status=idle", "Indexed=0>", "Reply=512>"}));
}

// The Trimmed chip needs at least one whole turn, so 0.9 gives none. Prefill tokens are shown as
// they came, be it the text "1.2k" or the number 12.5, and null gives no chip.
TEST(ChatChromeRules, OptionalMetricChips) {
    struct Case {
        const char* metrics;
        bool trimmed;
        const char* prefillTokens;  // nullptr: no chip
    };
    const Case cases[] = {
        {"{}", false, nullptr},
        {"{\"turns_dropped\": 0, \"prefill_tokens\": null}", false, nullptr},
        {"{\"turns_dropped\": 0.9}", false, nullptr},
        {"{\"turns_dropped\": 1, \"prefill_tokens\": \"1.2k\"}", true, "1.2k"},
        {"{\"prefill_tokens\": 12.5}", false, "12.5"},
    };
    const KessalJson status = json("{}");
    const KessalJson task = json("{}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metrics);
        const KessalJson metrics = json(c.metrics);
        const ChatChromeInputs in{QStringLiteral("m/a"), &status, &task, &metrics, 0, 512};
        const QStringList chips = shown(chat_chrome_rules::chips(in));
        EXPECT_EQ(chips.filter("Trimmed=").size(), c.trimmed ? 1 : 0);
        const QStringList tokens = chips.filter("Prefill tok=");
        if (c.prefillTokens == nullptr) {
            EXPECT_TRUE(tokens.isEmpty());
        } else {
            // Comparing the whole filtered list also fails if the chip appears twice.
            EXPECT_EQ(tokens, QStringList(QStringLiteral("Prefill tok=") + c.prefillTokens));
        }
        // Unlike the two optional chips, Decode stays with a dash when metrics are present but
        // lack its value, even for an empty object.
        EXPECT_TRUE(chips.contains(QStringLiteral("Decode=—")));
    }
}

}  // namespace chat_chrome_rules_test
