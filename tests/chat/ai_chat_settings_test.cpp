#include "chat/ai_chat_settings.h"

#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "support/call_log_reading.h"
#include "support/failing_files.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace ai_chat_settings_test {

// Compared byte for byte with the saved file, so key order, the missing spaces and the form of
// numbers such as 0.0 all count.
const QByteArray kDefaultFile =
    R"({"max_reply_tokens":512,"rag_top_k":4,"temperature":0.0,"top_k":40,"deterministic":true,"min_tokens":8,)"
    R"("repetition_penalty":1.1,"repetition_window":64,"max_consecutive_repeats":3,"no_repeat_ngram":3})";

// Every value away from its default.
AIChatSettings edited() {
    // Starts from the defaults, so a new field that is not also set here would keep its default,
    // and the tests could not tell a stored value from a missing one.
    AIChatSettings s;
    s.max_reply_tokens = 2048;
    s.rag_top_k = 0;
    s.temperature = 0.7;
    s.top_k = 80;
    s.deterministic = false;
    s.min_tokens = 1;
    s.repetition_penalty = 1.25;
    s.repetition_window = 128;
    s.max_consecutive_repeats = 6;
    s.no_repeat_ngram = 0;
    return s;
}

// The same values as edited() in the order the file uses; the two must change together, since
// tests compare one against the other.
const QByteArray kEditedFile =
    R"({"max_reply_tokens":2048,"rag_top_k":0,"temperature":0.7,"top_k":80,"deterministic":false,"min_tokens":1,)"
    R"("repetition_penalty":1.25,"repetition_window":128,"max_consecutive_repeats":6,"no_repeat_ngram":0})";

// Each test gets its own fixture object and so its own empty save folder, and no settings file
// carries over from one test to the next.
class AIChatSettingsFile : public ::testing::Test {
protected:
    QString file() const { return m_folder.path("ai_chat_settings.json"); }
    void writeFile(const QByteArray& text) const { TempSaveFolder::writeText(file(), text); }
    QByteArray fileText() const { return TempSaveFolder::readText(file()); }
    TempSaveFolder& folder() { return m_folder; }

private:
    TempSaveFolder m_folder;
};

TEST_F(AIChatSettingsFile, NoFileGivesTheDefaultsAndWritesNothing) {
    EXPECT_EQ(AIChatSettings::load(), AIChatSettings::defaults());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(AIChatSettingsFile, LoadTakesEachPresentValueAndDefaultsTheRest) {
    struct Case {
        QByteArray text;
        AIChatSettings expected;
    };
    // Builds an expected value from the defaults plus one change, so a case names just what its
    // text should alter and also proves that the other fields keep their defaults.
    const auto with = [](auto change) {
        AIChatSettings s;
        change(s);
        return s;
    };
    // Integer fields accept fractions and round halves away from zero: 100.5 gives 101, 100.49
    // gives 100 and -2.5 gives -3. Null and unknown keys are passed over, and 2048 is taken as it
    // is, though the slider ends at 512.
    const Case cases[] = {
        {R"({"temperature":0.7})", with([](AIChatSettings& s) { s.temperature = 0.7; })},
        {R"({"max_reply_tokens":100.5})", with([](AIChatSettings& s) { s.max_reply_tokens = 101; })},
        {R"({"max_reply_tokens":100.49})", with([](AIChatSettings& s) { s.max_reply_tokens = 100; })},
        {R"({"min_tokens":-2.5})", with([](AIChatSettings& s) { s.min_tokens = -3; })},
        {R"({"max_reply_tokens":2048})", with([](AIChatSettings& s) { s.max_reply_tokens = 2048; })},
        {R"({"top_k":1e30,"repetition_window":-1e30})", with([](AIChatSettings& s) {
             // Converting 1e30 straight to a 64-bit integer is undefined in C++, so values beyond
             // the range must stop at its ends.
             s.top_k = std::numeric_limits<std::int64_t>::max();
             s.repetition_window = std::numeric_limits<std::int64_t>::min();
         })},
        {R"({"no_repeat_ngram":18446744073709551615})",
         with([](AIChatSettings& s) { s.no_repeat_ngram = std::numeric_limits<std::int64_t>::max(); })},
        {R"({"repetition_penalty":2,"rag_top_k":0})", with([](AIChatSettings& s) {
             // A whole number in the file is accepted for a real field.
             s.repetition_penalty = 2.0;
             s.rag_top_k = 0;
         })},
        {R"({"deterministic":false,"top_k":null,"unknown":"x"})",
         with([](AIChatSettings& s) { s.deterministic = false; })},
        {kEditedFile, edited()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        writeFile(c.text);
        EXPECT_EQ(AIChatSettings::load(), c.expected);
    }
}

TEST_F(AIChatSettingsFile, AValueOfAnotherKindOrABrokenFileGivesAllDefaults) {
    // One bad value discards the whole file: the usable temperature of 0.7 in the first case is
    // dropped along with the bad flag. Text that looks like a number or a flag is not converted,
    // and 1 does not count as true.
    const QByteArray cases[] = {
        R"({"temperature":0.7,"deterministic":"false"})",
        R"({"temperature":0.7,"max_reply_tokens":"1024"})",
        R"({"temperature":0.7,"top_k":[40]})",
        R"({"temperature":"0.7","top_k":20})",
        R"({"temperature":0.7,"deterministic":1})",
        "[1,2]",
        "not json",
        "",
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.constData());
        writeFile(text);
        EXPECT_EQ(AIChatSettings::load(), AIChatSettings::defaults());
    }
}

TEST(AIChatSettingsConfig, FromJsonTellsWhenTheValueWasUnusable) {
    struct Case {
        const char* json;
        bool damaged;
    };
    // A null value inside the object is merely absent, but null in place of the object is damage.
    // A fraction for an integer field is rounded and not reported.
    const Case cases[] = {
        {"{}", false},
        {R"({"temperature":null,"top_k":12.5,"other":"x"})", false},
        {R"({"deterministic":"true"})", true},
        {R"({"rag_top_k":true})", true},
        {R"({"repetition_penalty":{}})", true},
        {"[]", true},
        {"null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Starts at the opposite of the expected answer, so the check fails if fromJson leaves the
        // flag unwritten.
        bool damaged = !c.damaged;
        AIChatSettings::fromJson(kessal_json::parse(c.json), &damaged);
        EXPECT_EQ(damaged, c.damaged);
    }
}

TEST_F(AIChatSettingsFile, SaveWritesTheCompactFileThatLoadReadsBack) {
    AIChatSettings::defaults().save();
    EXPECT_EQ(fileText(), kDefaultFile);
    EXPECT_EQ(AIChatSettings::load(), AIChatSettings::defaults());

    edited().save();
    EXPECT_EQ(fileText(), kEditedFile);
    EXPECT_EQ(AIChatSettings::load(), edited());
    // Both files were usable, so overwriting the first with the second must leave no copy behind.
    EXPECT_TRUE(folder().keptAside("ai_chat_settings.json").isEmpty());
}

TEST_F(AIChatSettingsFile, AFileTheLoadCouldNotUseIsKeptAsideBeforeTheNextSave) {
    const QByteArray damaged = R"({"temperature":0.7,"deterministic":"no"})";
    writeFile(damaged);
    // This load is what meets the damage; it gives defaults and leaves the file in place, and the
    // save that follows has to preserve the old bytes before replacing them.
    EXPECT_EQ(AIChatSettings::load(), AIChatSettings::defaults());
    edited().save();
    EXPECT_EQ(fileText(), kEditedFile);
    // Comparing the whole list shows that exactly one copy exists and that it holds the original
    // bytes.
    EXPECT_EQ(folder().keptAside("ai_chat_settings.json"), QByteArrayList{damaged});
}

TEST_F(AIChatSettingsFile, AFailedSaveIsSwallowed) {
    auto files = std::make_shared<FailingFiles>();
    // Only writes fail, so the load at the end still goes through the same file layer and finds
    // nothing to read.
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    folder().useFiles(files);
    EXPECT_NO_THROW(edited().save());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(AIChatSettings::load(), AIChatSettings::defaults());
}

TEST(AIChatSettingsConfig, EngineConfigHoldsNineKeysInTheEngineOrder) {
    // max_reply_tokens is left out of the engine's text, and rag_top_k comes last here although it
    // is second in the file. The texts are compared as strings, so the order matters.
    EXPECT_EQ(AIChatSettings::defaults().toEngineConfig().dump(),
              R"({"temperature":0.0,"top_k":40,"deterministic":true,"min_tokens":8,"repetition_penalty":1.1,)"
              R"("repetition_window":64,"max_consecutive_repeats":3,"no_repeat_ngram":3,"rag_top_k":4})");
    EXPECT_EQ(edited().toEngineConfig().dump(),
              R"({"temperature":0.7,"top_k":80,"deterministic":false,"min_tokens":1,"repetition_penalty":1.25,)"
              R"("repetition_window":128,"max_consecutive_repeats":6,"no_repeat_ngram":0,"rag_top_k":0})");
    EXPECT_EQ(AIChatSettings::fromJson(edited().toJson()), edited());
}

class AIChatSettingsEngine : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        m_engine = KessalEngine::create();
    }
    KessalEngine& engine() { return *m_engine; }
    // The config text of the last generation-config call.
    static std::string sentConfig() {
        const std::vector<std::string> args = standin::lastArgs("KessalAIChatSetGenConfigJSON");
        // The log holds each argument as JSON, so the config is a quoted string that must be
        // parsed once to get the text as sent. With no call logged the result is empty, which
        // matches no config.
        return args.empty() ? std::string() : nlohmann::json::parse(args.front()).get<std::string>();
    }

    // Declared before the engine pointer, so it is created first and destroyed after this fixture
    // has let go of the engine.
    TempSaveFolder m_folder;

private:
    std::shared_ptr<KessalEngine> m_engine;
};

TEST_F(AIChatSettingsEngine, ApplyToSendsTheEngineConfigAndGivesTheStatus) {
    EXPECT_EQ(edited().applyTo(engine()), 0);
    EXPECT_EQ(sentConfig(), edited().toEngineConfig().dump());

    ASSERT_EQ(standin::control(R"({"fail":{"KessalAIChatSetGenConfigJSON":-4}})"), 0);
    // The engine's status comes back unchanged, with no exception for a negative one.
    EXPECT_EQ(AIChatSettings::defaults().applyTo(engine()), -4);
}

TEST_F(AIChatSettingsEngine, LoadAndApplySendsTheFileValuesOrTheDefaults) {
    // With no file the defaults are still sent, so the engine does not stay on whatever it had
    // before.
    EXPECT_EQ(AIChatSettings::loadAndApply(engine()), AIChatSettings::defaults());
    EXPECT_EQ(sentConfig(), AIChatSettings::defaults().toEngineConfig().dump());

    TempSaveFolder::writeText(m_folder.path("ai_chat_settings.json"), kEditedFile);
    ASSERT_EQ(standin::control(R"({"fail":{"KessalAIChatSetGenConfigJSON":-1}})"), 0);
    // The engine refuses the config here, yet the caller still gets the loaded settings; the
    // status is not visible through this call.
    EXPECT_EQ(AIChatSettings::loadAndApply(engine()), edited());
    EXPECT_EQ(sentConfig(), edited().toEngineConfig().dump());
}

}  // namespace ai_chat_settings_test
