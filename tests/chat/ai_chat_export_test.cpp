/*
 * Exports chats as a JSON payload and a Markdown log, and compares both with golden files, exact
 * sections and expected file names. Moments are passed in, so names and stamps are the same on
 * every run, and each test that writes first makes a TempSaveFolder to receive the files. The log
 * is built from the payload, which lets the section tests call markdownFromPayload() without a
 * disk. exportChat() writes the payload before it builds the log, and the failure tests depend on
 * that order.
 */
#include "chat/ai_chat_export.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "chat/ai_project_storage.h"
#include "chat_files_fixture.h"
#include "support/failing_files.h"

namespace ai_chat_export_test {

using namespace chat_files_fixture;

// The milliseconds appear in the payload's stamp but not in the file names, which stop at the
// second.
const QDateTime kMoment(QDate(2025, 3, 1), QTime(12, 34, 56, 789), QTimeZone::utc());

// A file that cannot be opened is reported and gives an empty array, so the comparison in the test
// fails as well.
QByteArray golden(const char* name) {
    QFile in(QStringLiteral(ZZ_AI_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name;
    return in.readAll();
}

// The golden payload's turns as the record holds them (the keys deliberately out of the log's order).
KessalJson goldenTurns() {
    return kessal_json::parse(golden("export_golden.json").toStdString()).at("turns");
}

// The Markdown of a payload holding one turn.
QString logOfTurn(const char* turn) {
    // Gives no export time and no model. The header expected below shows what the log writes for
    // them: null and the word model.
    KessalJson payload = {{"project_name", "P"}, {"chat_id", "c"}, {"turn_count", 1}};
    payload["turns"] = KessalJson::array({json(turn)});
    const QString log = AIChatExport::markdownFromPayload(payload);
    const QString header =
        "# Chat log: P\n\n- **Exported:** null\n- **Chat ID:** c\n- **Model:** model\n"
        "- **Turns:** 1\n\n## Turn 1\n\n";
    EXPECT_TRUE(log.startsWith(header)) << log.toStdString();
    return log.mid(header.size());
}

TEST(ChatExport, WritesTheGoldenPayloadAndLog) {
    TempSaveFolder folder;
    const KessalJson metrics = {{"tokens", 128}};
    const AIChatExportResult result =
        AIChatExport::exportChat("chat_1700000000000", QString("Qwen 0.5B"), "lib_7", "My Docs (2024)!",
                                 QString("org/qwen-0.5b"), goldenTurns(), &metrics, kMoment);
    // The name joins the slugs of the project name and the chat id with the moment in UTC. The
    // library id lib_7 is not part of it.
    const QString base = folder.path("models/chatlogs/my_docs_2024_chat_1700000000000_20250301_123456");
    EXPECT_EQ(result.markdownPath, base + ".md");
    // Compared byte for byte, so the order of the keys and the layout of the JSON count too.
    EXPECT_EQ(readFile(base + ".json"), golden("export_golden.json"));
    EXPECT_EQ(readFile(base + ".md"), golden("export_golden.md"));
    EXPECT_EQ(AIChatExport::chatlogsDirectory(), folder.path("models/chatlogs"));
}

TEST(ChatExport, TheMomentIsTakenInUtcForTheNameAndTheStamp) {
    TempSaveFolder folder;
    // The same instant reads 15:34:56 at three hours east, so a 15 in the name or the stamp would
    // mean that local time was used.
    const QDateTime east = kMoment.toTimeZone(QTimeZone(3 * 3600));
    const AIChatExportResult result =
        AIChatExport::exportChat("c", std::nullopt, "lib_1", "L", std::nullopt, KessalJson::array(), nullptr, east);
    EXPECT_EQ(QFileInfo(result.markdownPath).fileName(), "l_c_20250301_123456.md");
    const KessalJson payload =
        kessal_json::parse(readFile(folder.path("models/chatlogs/l_c_20250301_123456.json")).toStdString());
    EXPECT_EQ(payload.at("exported_at"), "2025-03-01T12:34:56.789Z");
    // Values that were not given are written as null and not left out of the payload.
    EXPECT_EQ(payload.at("model_title"), nullptr);
    EXPECT_EQ(payload.at("repo_id"), nullptr);
    EXPECT_EQ(payload.at("session_metrics_last"), nullptr);
    EXPECT_EQ(payload.at("turn_count"), 0);
    EXPECT_EQ(payload.at("turns"), KessalJson::array());
    EXPECT_TRUE(readFile(result.markdownPath).endsWith("- **Turns:** 0\n\n_No messages._\n"));
}

TEST(ChatExport, ASecondExportInTheSameSecondReplacesTheFirst) {
    TempSaveFolder folder;
    AIChatExport::exportChat("c", std::nullopt, "lib_1", "L", std::nullopt, goldenTurns(), nullptr, kMoment);
    // 100 ms later is 56.889 seconds, still the same second, so both exports get the same names.
    // One .json and one .md file remain, with the content of the second export.
    const AIChatExportResult second = AIChatExport::exportChat("c", std::nullopt, "lib_1", "L", std::nullopt,
                                                               KessalJson::array(), nullptr, kMoment.addMSecs(100));
    EXPECT_EQ(QDir(folder.path("models/chatlogs")).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(readFile(second.markdownPath).endsWith("_No messages._\n"));
}

TEST(ChatExport, LongNamesAreCutSoTheFileNameFitsAndKeepsItsStamp) {
    TempSaveFolder folder;
    struct Case {
        QString projectName;
        QString chatId;
        QString start;  // what the file name begins with
    };
    const QString letters = QString("Library ").repeated(40);  // 320 characters
    // Each slug is cut to 80 characters and loses an underscore at its end: ten times "library_"
    // is 80, which leaves 79. The cut comes after slugging, so the x behind 300 accented letters
    // survives. In the last case 13 times "n_c_d_" is 78 and "n_" fills the 80; the underscore
    // goes, and the c that follows is the chat id.
    const Case cases[] = {
        {letters, "chat_1700000000000", QString("library_").repeated(10).chopped(1) + "_chat_1700000000000_"},
        {QString(300, QChar(0x00E9)) + "x", "c", "x_c_"},
        {QString(255, 'a'), QString(255, 'b'), QString(80, 'a') + "_" + QString(80, 'b') + "_"},
        {QString::fromUtf8("Ünïcödé ").repeated(40), "c", QString("n_c_d_").repeated(13) + "n_c_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projectName.left(20).toStdString());
        const AIChatExportResult result = AIChatExport::exportChat(c.chatId, std::nullopt, "lib_1", c.projectName,
                                                                   std::nullopt, goldenTurns(), nullptr, kMoment);
        const QString name = QFileInfo(result.markdownPath).fileName();
        EXPECT_TRUE(name.startsWith(c.start)) << name.toStdString();
        EXPECT_TRUE(name.endsWith("_20250301_123456.md")) << name.toStdString();
        // 255 bytes is the usual limit for a file name. The 7 leave room for the dot and six
        // letters of the temporary that a save writes beside its file.
        EXPECT_LE(name.toUtf8().size(), 255 - 7);
        EXPECT_TRUE(QFileInfo::exists(result.markdownPath));
        EXPECT_TRUE(QFileInfo::exists(result.markdownPath.chopped(3) + ".json"));
    }
}

TEST(ChatExportLog, SectionsTrimTheirTextsAndLeaveOutEmptyParts) {
    struct Case {
        const char* name;
        const char* turn;
        const char* section;
    };
    // A text that is empty after trimming loses its heading too, so a turn with nothing to show is
    // just the closing rule. Numeric scores get four decimals, while a string score stands as it
    // is. Metrics keep the order of the input and, unlike the turn's texts, their white space.
    const Case cases[] = {
        {"user of white space only", R"({"user":"  \n ","assistant":"A"})", "**Assistant**\n\nA\n\n---\n\n"},
        {"null texts", R"({"user":null,"thinking":null,"assistant":null})", "---\n\n"},
        {"empty hits and metrics", R"({"rag_hits":[],"metrics":{},"user":"Q"})", "**User**\n\nQ\n\n---\n\n"},
        {"hit by row id with a string score", R"({"rag_hits":[{"row_id":" r9 ","score":"high","text":"  "}]})",
         "**RAG retrieval**\n\n1. `r9` · score high\n\n---\n\n"},
        {"hits that are no objects take no number", R"({"rag_hits":[3,{"source":"s","score":1}]})",
         "**RAG retrieval**\n\n1. `s` · score 1.0000\n\n---\n\n"},
        {"hit text of three lines", R"({"rag_hits":[{"source":"s","score":0.5,"text":"a\nb\nc"}]})",
         "**RAG retrieval**\n\n1. `s` · score 0.5000\n\n> a\n> b\n> c\n\n---\n\n"},
        {"metric values of every kind", R"({"metrics":{"n":-3,"big":1e3,"r":0.1,"s":"  x ","a":[1]}})",
         "**Inference metrics**\n\n- `n`: -3\n- `big`: 1000.0\n- `r`: 0.1\n- `s`:   x \n- `a`: [1]\n\n---\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logOfTurn(c.turn), QString::fromUtf8(c.section));
    }
}

TEST(ChatExportLog, TurnsThatAreNoObjectsAreSkippedAndTextsOfAnotherKindFail) {
    // The string before the object takes no turn number, so the object becomes Turn 1. A null
    // project name turns into "project", and the repo id serves as the model when there is no
    // title.
    KessalJson payload = {{"project_name", nullptr}, {"repo_id", "org/m"}, {"turns", json(R"(["x",{"user":"Q"}])")}};
    const QString log = AIChatExport::markdownFromPayload(payload);
    EXPECT_TRUE(log.startsWith("# Chat log: project\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("- **Model:** org/m\n"));
    EXPECT_TRUE(log.contains("## Turn 1\n\n**User**\n\nQ\n"));
    EXPECT_FALSE(log.contains("## Turn 2"));

    // One text of the wrong kind in each turn. Null passes as an empty text, as the section cases
    // show, but a number, object, array or boolean must throw and not be printed.
    for (const char* turn : {R"({"user":1})", R"({"assistant":{}})", R"({"thinking":[]})",
                             R"({"rag_hits":[{"source":2}]})", R"({"rag_hits":[{"row_id":2}]})",
                             R"({"rag_hits":[{"text":false}]})", R"({"rag_hits":[{"text_preview":1}]})"}) {
        SCOPED_TRACE(turn);
        payload["turns"] = KessalJson::array({json(turn)});
        EXPECT_THROW(AIChatExport::markdownFromPayload(payload), std::runtime_error);
    }
    for (const char* key : {"project_name", "model_title", "repo_id"}) {
        SCOPED_TRACE(key);
        KessalJson header = {{"turns", KessalJson::array()}};
        // The header's texts follow the same rule, even when there are no turns to write.
        header[key] = 5;
        EXPECT_THROW(AIChatExport::markdownFromPayload(header), std::runtime_error);
    }
}

TEST(ChatExportSlug, LowerCaseLettersAndDigitsJoinedByOneUnderscore) {
    struct Case {
        const char* text;
        const char* slug;
    };
    // Only ASCII letters and digits are kept, so a Cyrillic name gives an empty slug and each
    // accented letter splits the word. A run of other characters becomes one underscore, and none
    // is left at either end.
    const Case cases[] = {
        {"My Docs (2024)!", "my_docs_2024"},
        {"chat_1700000000000", "chat_1700000000000"},
        {"Ünïcödé", "n_c_d"},
        {"Привет", ""},
        {"__a__b__", "a_b"},
        {"  ", ""},
        {"", ""},
        {"A-B.C", "a_b_c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AIChatExport::slug(QString::fromUtf8(c.text)), c.slug) << c.text;
    }
}

TEST(ChatExportLibrary, ExportsTheChatsWithTurnsNewestFirst) {
    TempSaveFolder folder;
    const KessalJson turns = json(R"([{"user":"Q","assistant":"A"}])");
    AIProjectStorage::saveChat("chat_old", "lib_1", QString("org/a"), std::nullopt, turns, nullptr);
    AIProjectStorage::saveChat("chat_empty", "lib_1", QString("org/a"), std::nullopt, KessalJson::array(), nullptr);
    AIProjectStorage::saveChat("chat_new", "lib_1", std::nullopt, std::nullopt, turns, nullptr);
    // The order comes from the files' modification times. They are set by hand because saves this
    // close together could get equal ones.
    setModified(AIProjectStorage::chatFile("lib_1", "chat_old"), 1);
    setModified(AIProjectStorage::chatFile("lib_1", "chat_empty"), 2);
    setModified(AIProjectStorage::chatFile("lib_1", "chat_new"), 3);

    QStringList asked;
    const auto title = [&asked](const std::optional<QString>& repoId) -> std::optional<QString> {
        asked << repoId.value_or("none");
        return repoId ? std::optional<QString>("Title of " + *repoId) : std::nullopt;
    };
    int calls = 0;
    // Each reading is one second later, so the names show how often the clock is read: 56 for the
    // newest chat and 57 for the oldest. A reading for the empty chat in between would give 58.
    const auto now = [&calls]() { return kMoment.addSecs(calls++); };
    const std::vector<AIChatExportResult> results = AIChatExport::exportProjectChats(title, "lib_1", "Lib", now);
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(QFileInfo(results[0].markdownPath).fileName(), "lib_chat_new_20250301_123456.md");
    EXPECT_EQ(QFileInfo(results[1].markdownPath).fileName(), "lib_chat_old_20250301_123457.md");
    // The title is looked up once for each exported chat. The empty chat has org/a as well, so
    // asking for it would put that name in the list twice.
    EXPECT_EQ(asked, QStringList({"none", "org/a"}));
    EXPECT_TRUE(readFile(results[1].markdownPath).contains("- **Model:** Title of org/a\n"));
    EXPECT_TRUE(readFile(results[0].markdownPath).contains("- **Model:** model\n"));

    // From here on this folder is the save folder, so the exports made above cannot be mistaken
    // for new ones.
    TempSaveFolder empty;
    AIProjectStorage::saveChat("chat_empty", "lib_2", std::nullopt, std::nullopt, KessalJson::array(), nullptr);
    EXPECT_TRUE(AIChatExport::exportProjectChats(title, "lib_2", "Lib", now).empty());
    EXPECT_TRUE(QDir(empty.path("models/chatlogs")).entryList(QDir::Files).isEmpty());
}

TEST(ChatExportFailures, AFailedLogWriteLeavesThePayloadAndReachesTheCaller) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    // Only the log is refused, so the payload's write goes through.
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith(".md");
    };
    folder.useFiles(files);
    EXPECT_THROW(
        AIChatExport::exportChat("c", std::nullopt, "lib_1", "L", std::nullopt, goldenTurns(), nullptr, kMoment),
        StorageError);
    // The payload is not taken back when the log fails. The caller gets the error, and the chat's
    // data is still on the disk.
    EXPECT_EQ(QDir(folder.path("models/chatlogs")).entryList(QDir::Files), QStringList({"l_c_20250301_123456.json"}));

    // This turn fails while the log is being built, not while it is written, and the payload is on
    // the disk by then too. The other chat id keeps its file apart from the one above.
    const KessalJson badTurn = json(R"([{"user":7}])");
    EXPECT_THROW(AIChatExport::exportChat("d", std::nullopt, "lib_1", "L", std::nullopt, badTurn, nullptr, kMoment),
                 std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(folder.path("models/chatlogs/l_d_20250301_123456.json")));
}

}  // namespace ai_chat_export_test
