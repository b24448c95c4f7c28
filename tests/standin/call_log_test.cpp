// The call log and the call counts.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

// Checks the record kept of the export calls in its four forms: the list of entries, the list of
// called names, the counts per export and the log file. The tests make calls through the fixture
// and then read the record back, so the helpers count too: createEngine adds one entry,
// runningEngine a create and an init. The expected sizes below include them, while requests
// through control() leave no entry.
class StandinCallLog : public StandinTest {};

TEST_F(StandinCallLog, RecordsArgumentsAndResultsInOrder) {
    const uint64_t handle = createEngine();
    const std::string h = std::to_string(handle);
    call<KessalExport::KessalSetJoltLib>("/opt/app/joltc.dll");
    ASSERT_EQ(call<KessalExport::KessalInit>(handle, 0, 640, 480, 1.1), 0);
    call<KessalExport::KessalSetCharactersRoot>(handle, "/home/\"me\"/chars");
    call<KessalExport::KessalPointerMove>(handle, 0.1, -2.0);
    call<KessalExport::KessalSetScenesRoot>(handle, nullptr);

    const auto log = standin::callLog();
    ASSERT_EQ(log.size(), 6u);
    const auto entry = [&](std::size_t i) { return std::make_pair(log[i]["args"], log[i]["result"]); };
    EXPECT_EQ(log[0]["export"], "KessalEngineCreate");
    EXPECT_EQ(entry(0), std::make_pair(nlohmann::json::array(), nlohmann::json(h)));
    // A void export has a JSON null as its result, unlike KessalInit below, whose 0 is logged as
    // the text "0".
    EXPECT_EQ(entry(1), std::make_pair(nlohmann::json::array({R"("/opt/app/joltc.dll")"}), nlohmann::json()));
    // Arguments are kept as text. Doubles get enough digits to be read back exactly, which is why
    // 1.1 appears as 1.1000000000000001, while the -2.0 further down is just "-2".
    EXPECT_EQ(entry(2),
              std::make_pair(nlohmann::json::array({h, "0", "640", "480", "1.1000000000000001"}), nlohmann::json("0")));
    EXPECT_EQ(log[3]["args"], nlohmann::json::array({h, R"("/home/\"me\"/chars")"}));
    EXPECT_EQ(log[4]["args"], nlohmann::json::array({h, "0.10000000000000001", "-2"}));
    // A null pointer is logged as the bare word null; a text argument of that spelling would carry
    // quotes, as the paths above do.
    EXPECT_EQ(log[5]["args"], nlohmann::json::array({h, "null"}));
    EXPECT_EQ(standin::calledExports(),
              (std::vector<std::string>{"KessalEngineCreate", "KessalSetJoltLib", "KessalInit",
                                        "KessalSetCharactersRoot", "KessalPointerMove", "KessalSetScenesRoot"}));
    // Two calls can fall on the same time stamp, so equal times are allowed.
    EXPECT_LE(log[0]["ms"].get<double>(), log[5]["ms"].get<double>());
}

// A long text argument or reply is logged as its head, cut before a character that would pass the cap, with its
// length; a text of exactly the cap is logged whole.
TEST_F(StandinCallLog, LogsTheHeadOfALongText) {
    const uint64_t handle = createEngine();
    const std::string h = std::to_string(handle);
    // "é" takes the last byte under the cap and the first one past it.
    const std::string straddling = std::string(64 * 1024 - 1, 'a') + "\xC3\xA9" + std::string(1000, 'b');
    const std::string exact(64 * 1024, 'c');
    call<KessalExport::KessalSetCharactersRoot>(handle, straddling.c_str());
    call<KessalExport::KessalSetCharactersRoot>(handle, exact.c_str());
    const std::string reply = nlohmann::json{{"text", std::string(200'000, 'd')}}.dump();
    // Sets the reply that the stream export will give, 200,011 bytes long: the 200,000 letters and
    // 11 bytes of JSON around them.
    ASSERT_EQ(control(nlohmann::json{{"reply", {{"KessalAIChatGetStreamJSON", reply}}}}.dump()), 0);
    char* owned = call<KessalExport::KessalAIChatGetStreamJSON>();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(std::string(owned), reply) << "the caller gets every byte";
    call<KessalExport::KessalAIFreeString>(owned);

    const auto log = standin::callLog();
    ASSERT_EQ(log.size(), 5u);
    // The cap is 65,536 bytes. The two-byte character follows 65,535 letters and would end at
    // 65,537, so the head stops one byte short of the cap. The length given is that of the whole
    // text: 65,535 + 2 + 1,000 = 66,537.
    EXPECT_EQ(log[1]["args"],
              nlohmann::json::array({h, nlohmann::json(std::string(64 * 1024 - 1, 'a')).dump() + " (cut, " +
                                            std::to_string(straddling.size()) + " bytes)"}));
    EXPECT_EQ(log[2]["args"], nlohmann::json::array({h, nlohmann::json(exact).dump()}));
    // The cut is made on the raw text and the quoting comes after it, so the escapes for the
    // quotes in the reply do not count towards the cap.
    EXPECT_EQ(log[3]["result"], nlohmann::json(nlohmann::json(reply.substr(0, 64 * 1024)).dump() + " (cut, " +
                                               std::to_string(reply.size()) + " bytes)"));
}

TEST_F(StandinCallLog, NamesTheCallingThread) {
    call<KessalExport::KessalEngineCreate>();
    // join() runs before the third call, which fixes the order of the entries: 0 and 2 from the
    // test's thread, 1 from the other.
    std::thread([] { call<KessalExport::KessalEngineCreate>(); }).join();
    call<KessalExport::KessalEngineCreate>();
    const auto log = standin::callLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0]["thread"], log[1]["thread"]);
    EXPECT_EQ(log[0]["thread"], log[2]["thread"]);
}

TEST_F(StandinCallLog, CountsCallsPerExport) {
    const uint64_t handle = runningEngine();
    for (int i = 0; i < 3; ++i) {
        call<KessalExport::KessalTick>(handle, 1.0 / 60);
    }
    const auto calls = standin::stats()["calls"];
    // Exports that were not called have no key at all, so the whole object can be compared.
    EXPECT_EQ(calls, (nlohmann::json{{"KessalEngineCreate", 1}, {"KessalInit", 1}, {"KessalTick", 3}}));
}

TEST_F(StandinCallLog, LogFileGetsOneLinePerCall) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("calls.log");
    {
        const ScopedEnv env("ZZ_STANDIN_LOG", path.toStdString());
        const uint64_t handle = runningEngine(320, 200);
        call<KessalExport::KessalKey>(handle, "arrowup", 1);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A newline after the last line would otherwise give an empty fourth piece.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QRegularExpression(R"(^\d+\.\d+ \d+ KessalEngineCreate -> \d+$)")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QRegularExpression(R"(^\d+\.\d+ \d+ KessalInit \d+ 0 320 200 1 -> 0$)")))
        << lines[1].toStdString();
    // In the file a void result is the word void, where the entries of callLog() hold null.
    EXPECT_TRUE(lines[2].endsWith(R"( "arrowup" 1 -> void)")) << lines[2].toStdString();
}

}  // namespace
