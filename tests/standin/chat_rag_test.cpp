// The chat (loads, streamed replies, history, thread memory) and the document libraries with their hits.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "standin/ai_fixture.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;

// Runs the chat and the document libraries from their starts to the records and files they leave.
// Loads, replies and ingests share the one task slot: a start answers 0, the job moves with the
// clock, and its result is read from the task record once that is idle. While a reply runs, its
// text grows in the chat stream; at its end the turn joins the history and, with a thread
// selected, that thread's memory. Libraries cut documents into rows on disk, and a reply brings
// back matching rows as rag_hits.
std::size_t wordCount(const std::string& text) {
    std::size_t count = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        // A word is counted where it begins, at a non-blank after a blank or at the start, so runs
        // of blanks add nothing: "a  b" gives 2 and an empty text 0.
        count += !space && !inWord ? 1 : 0;
        inWord = !space;
    }
    return count;
}

class StandinChat : public AiStandinTest {
protected:
    // Generates a reply and waits for it; the reply text.
    static std::string reply(const char* prompt, int32_t maxTokens = 64, int32_t profile = 0) {
        // The plain export has no profile argument; profile 0 goes through it and the others
        // through the Ex form, so the tests exercise both. The check below is an EXPECT because
        // ASSERT does not compile in a function that returns a value.
        const int32_t status = profile == 0 ? call<KessalExport::KessalAIChatGenerate>(prompt, maxTokens)
                                            : call<KessalExport::KessalAIChatGenerateEx>(prompt, maxTokens, profile);
        EXPECT_EQ(status, 0);
        waitIdle();
        // The stream keeps its last text after the job has ended, which is what makes it possible
        // to read the reply here.
        return chatStream()["text"];
    }
};

// The same prompt is generated twice: first to look at the state right after the start, then
// dropped by a reset and read to its end while the clock is moved by hand. The clock stays manual
// to the end of the test, so the second reply moves on when advance_ms says so.
TEST_F(StandinChat, AReplyStreamsWordByWordIntoTheHistory) {
    loadChatModel(kSmallModel);
    const json status = chatStatus();
    EXPECT_EQ(status["loaded"], true);
    EXPECT_EQ(status["repo_id"], kSmallModel);
    EXPECT_EQ(status["inference_backend"], 0);
    const std::string prompt = "Tell me about the jelly planet";

    // A reply on a standing clock: what the start itself sets.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>(prompt.c_str(), 64), 0);
    EXPECT_EQ(task()["phase"], "chat_generate") << "the phase is set inside the call";
    EXPECT_EQ(chatStream()["phase"], "prefill");
    EXPECT_EQ(chatStream()["text"], "");
    // The slot is taken by the first reply, so this is the -3 of a busy slot and not the -1 of a
    // start that cannot run.
    EXPECT_EQ(call<KessalExport::KessalAIChatGenerate>("again", 64), -3);
    call<KessalExport::KessalAIResetTask>();
    EXPECT_EQ(chatHistory(), json::array()) << "a dropped reply leaves no turn";

    // Read in pieces while it streams: the clock moves a word's time (50 ms) between reads.
    const int64_t seqBefore = chatStream()["seq"];
    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>(prompt.c_str(), 64), 0);
    std::vector<std::string> texts;
    int64_t lastSeq = seqBefore;
    std::set<std::string> phases;
    json record = task();
    // The loop reads first and moves the clock afterwards, and it ends as soon as the record is
    // idle, so "done" is not among the collected phases. The bound of 1000 steps, 50 s of clock
    // time, stops a reply that does not end; value() supplies "idle" should the record have no
    // phase.
    for (int step = 0; step < 1000 && record.value("phase", "idle") == "chat_generate"; ++step) {
        const json stream = chatStream();
        EXPECT_GE(stream["seq"].get<int64_t>(), lastSeq);
        lastSeq = stream["seq"];
        phases.insert(stream["phase"].get<std::string>());
        // Keeps a text once however often it is read in a row, so that the size of texts counts
        // the states the reply went through.
        if (texts.empty() || texts.back() != stream["text"]) {
            texts.push_back(stream["text"]);
        }
        ASSERT_EQ(control(R"({"advance_ms": 50})"), 0);
        record = task();
    }
    EXPECT_EQ(record["phase"], "idle");
    EXPECT_FALSE(record.contains("error"));

    const json stream = chatStream();
    const std::string text = stream["text"];
    EXPECT_EQ(stream["phase"], "done");
    // seq rises by one for each word and by two more over the whole reply: from seqBefore = 5, a
    // reply of 10 words ends at 17.
    EXPECT_EQ(stream["seq"], seqBefore + 2 + static_cast<int64_t>(wordCount(text)));
    EXPECT_NE(text.find("jelly planet"), std::string::npos) << "the reply quotes the prompt";
    EXPECT_GE(texts.size(), 3u) << "the text grew while it streamed";
    // A text seen on the way has to be a prefix of the final one, so streaming appends and does
    // not rewrite what a reader already has.
    for (const std::string& partial : texts) {
        EXPECT_EQ(text.compare(0, partial.size(), partial), 0) << partial;
    }
    EXPECT_EQ(phases, (std::set<std::string>{"prefill", "decode"})) << "the stream was read while it decoded";
    EXPECT_EQ(chatStream()["text"], text) << "the last text stays after the end";

    const json history = chatHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["user"], prompt);
    EXPECT_EQ(history[0]["assistant"], text);

    const json result = resultOf(record);
    EXPECT_EQ(result["rag_hits"], json::array());
    const json& metrics = result["metrics"];
    for (const char* key : {"prefill_tps", "decode_tps", "total_tps", "ram_mb", "vram_mb", "prefill_tokens"}) {
        EXPECT_TRUE(metrics[key].is_number()) << key;
    }
    EXPECT_EQ(metrics["turns_dropped"], 0);
    EXPECT_EQ(metrics["reply_tokens_requested"], 64);
    // 64 lies under the ceiling of 512 that the token limit test meets, so here the budget equals
    // the request.
    EXPECT_EQ(metrics["reply_tokens_budget"], 64);
    EXPECT_EQ(chatStatus()["last_metrics"], metrics);
}

// A reply depends on the history as well as on the prompt, so the history is cleared before
// replies that are to be compared or judged alone.
TEST_F(StandinChat, ProfilesShapeTheReplyAndTheTokenLimitCutsIt) {
    loadChatModel(kSmallModel);
    const std::vector<const char*> questions = {"Should we land on the lava planet?", "Is the jelly biome safe?",
                                                "Do echoes dream?", "Can towers fly?", "Shall we build here?"};
    std::set<std::string> votes;
    for (const char* question : questions) {
        SCOPED_TRACE(question);
        call<KessalExport::KessalAIChatClearHistory>();
        // Profile 2 answers with one bare word and no full stop, which is why the whole reply can
        // be compared.
        const std::string vote = reply(question, 8, 2);
        EXPECT_TRUE(vote == "yes" || vote == "no" || vote == "maybe") << vote;
        votes.insert(vote);

        call<KessalExport::KessalAIChatClearHistory>();
        const std::string answer = reply(question, 128, 1);
        // Sentences are counted by their full stops; profile 1 has to keep to three of them even
        // with 128 tokens to spend.
        const auto sentences = std::count_if(answer.begin(), answer.end(), [](char c) { return c == '.'; });
        EXPECT_GE(sentences, 1);
        EXPECT_LE(sentences, 3);
    }
    // Five questions have to give at least two different votes. A constant answer would pass the
    // check inside the loop but not this one.
    EXPECT_GT(votes.size(), 1u) << "the vote depends on the question";

    call<KessalExport::KessalAIChatClearHistory>();
    const std::string first = reply("Where do towers lead?");
    call<KessalExport::KessalAIChatClearHistory>();
    EXPECT_EQ(reply("Where do towers lead?"), first) << "same inputs, same reply";
    // The reply just above has added its turn, so this one runs with one turn of history where
    // first had none.
    EXPECT_NE(reply("Where do towers lead?"), first) << "a longer history changes it";

    // The limit of 3 comes out as exactly three words, so for this purpose a token counts as a
    // word.
    EXPECT_EQ(wordCount(reply("Where do towers lead?", 3)), 3u);
    // A request above the ceiling is lowered rather than refused: 2048 becomes a budget of 512.
    call<KessalExport::KessalAIChatGenerate>("Where do towers lead?", 2048);
    EXPECT_EQ(resultOf(waitIdle())["metrics"]["reply_tokens_budget"], 512);
}

TEST_F(StandinChat, QwenRepliesThinkBetweenTheMarkersFirst) {
    loadChatModel(kQwenModel);
    const std::string text = reply("What is a zarnik?");
    // rfind with position 0 looks at the very start and nowhere else, so it tests for a prefix
    // without searching the text.
    EXPECT_EQ(text.rfind("<|think|>", 0), 0u) << text;
    const auto close = text.find("<|/think|>");
    ASSERT_NE(close, std::string::npos);
    // The closing marker is 10 characters long, so close + 10 is where the answer begins; a text
    // that ends with the marker would fail here.
    EXPECT_GT(text.size(), close + 10) << "an answer follows the thinking";
}

TEST_F(StandinChat, ReplyModesGiveTheRepliesThatTheSanitiserAndFallbacksHandle) {
    loadChatModel(kSmallModel);
    struct Mode {
        const char* control;
        std::function<bool(const std::string&)> holds;
    };
    // The modes are switched one after the other on the same loaded model, and the last entry sets
    // null to return to normal replies. The history grows from reply to reply and changes the
    // wording, so the conditions look for a telling piece instead of a whole text.
    const std::vector<Mode> modes = {
        {R"({"reply_mode": "repeat"})", [](const std::string& t) { return t.find("lalalala") != std::string::npos; }},
        {R"({"reply_mode": "error_words"})",
         [](const std::string& t) { return t.find("Traceback") != std::string::npos; }},
        {R"({"reply_mode": "empty"})", [](const std::string& t) { return t.empty(); }},
        {R"({"reply_mode": null})", [](const std::string& t) { return t.find("lala") == std::string::npos; }},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.control);
        ASSERT_EQ(control(mode.control), 0);
        EXPECT_TRUE(mode.holds(reply("Say something", 64, 1)));
    }
}

// The first refusal needs a chat without a model, so it comes before the load. The later ones have
// one bad argument each: 0 tokens, profile 7 and backend 5. The idle phase and the empty history
// at the end show that no reply came of them.
TEST_F(StandinChat, GenerationsThatCannotRunAreRefused) {
    EXPECT_EQ(call<KessalExport::KessalAIChatGenerate>("hi", 64), -1);
    EXPECT_EQ(globalError(), "No chat model loaded");
    loadChatModel(kSmallModel);
    EXPECT_EQ(call<KessalExport::KessalAIChatGenerate>("hi", 0), -1);
    EXPECT_EQ(call<KessalExport::KessalAIChatGenerateEx>("hi", 64, 7), -1);
    EXPECT_EQ(call<KessalExport::KessalAIChatLoadModel>(kSmallModel, 5), -1);
    EXPECT_EQ(task()["phase"], "idle");
    EXPECT_EQ(chatHistory(), json::array());
}

// Four loads of one model follow each other: on backend 1, on backend 2, on 1 again with the GPU
// taken away, and on 0 with a forced failure. Backend 1 reports use_gpu and backend 2 use_simd; 0
// is the one that a GPU load falls back to.
TEST_F(StandinChat, BackendsAndTheGpuFallback) {
    loadChatModel(kSmallModel, 1);
    json status = chatStatus();
    EXPECT_EQ(status["inference_backend"], 1);
    EXPECT_EQ(status["use_gpu"], true);

    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatLoadModel>(kSmallModel, 2), 0);
    ASSERT_EQ(control(R"({"advance_ms": 500})"), 0);  // half of the 1 s load
    // The model was loaded on backend 1 before this call, yet loaded is false: a load gives up the
    // old state when it starts, not when it ends.
    EXPECT_EQ(chatStatus()["loaded"], false) << "not loaded while the load runs";
    // 500 + 1000 ms passes the 1 s that the load takes, so the task is idle without a wait. The
    // clock goes back to real for the waitIdle calls that follow.
    ASSERT_EQ(control(R"({"advance_ms": 1000, "clock": "real"})"), 0);
    EXPECT_EQ(task()["phase"], "idle");
    EXPECT_EQ(chatStatus()["use_simd"], true);

    ASSERT_EQ(control(R"({"no_gpu": true})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatLoadModel>(kSmallModel, 1), 0);
    const json record = waitIdle();
    EXPECT_FALSE(record.contains("error")) << "a fallback is no failure";
    // The load succeeds, and no_gpu in its result is the sign of the fallback. A caller has to
    // read the result or the status to learn which backend it got.
    EXPECT_EQ(resultOf(record)["no_gpu"], true);
    status = chatStatus();
    EXPECT_EQ(status["inference_backend"], 0);
    EXPECT_EQ(status["use_gpu"], false);

    // Backend 0 is asked for, so the no_gpu setting plays no part in this failure. The load that
    // worked just before does not come back: after a failed load no model is loaded.
    ASSERT_EQ(control(R"({"task_fail": "chat_load"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatLoadModel>(kSmallModel, 0), 0);
    EXPECT_EQ(waitIdle()["error"], "Simulated chat_load failure");
    EXPECT_EQ(chatStatus()["loaded"], false);
}

TEST_F(StandinChat, HistoryIsReplacedWholeAndThreadMemoryFollowsIt) {
    const json turns =
        json::parse(R"([{"user": "a", "assistant": "b", "rag_hits": [1]}, {"user": "c", "assistant": "d"}])");
    // The thread is chosen first, so the history set next is taken into its memory: two turns,
    // memory_count 2.
    ASSERT_EQ(call<KessalExport::KessalAIChatSetZarnikThread>("buddy_7", "spark"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatSetHistoryJSON>(turns.dump().c_str()), 0);
    EXPECT_EQ(chatHistory(), turns) << "other keys of the turns are kept";
    EXPECT_EQ(chatStatus()["memory_count"], 2);

    // The last text has a good turn followed by a number and is still refused as a whole, so a bad
    // list cannot leave the history half replaced.
    for (const char* malformed : {"not json", "{}", "[1]", "[{\"user\": \"x\"}, 2]"}) {
        SCOPED_TRACE(malformed);
        EXPECT_EQ(call<KessalExport::KessalAIChatSetHistoryJSON>(malformed), -1);
        EXPECT_EQ(chatHistory(), turns);
    }

    loadChatModel(kSmallModel);
    // The reply adds its turn to the history and to the thread's memory, 2 + 1 = 3 in both.
    reply("What did I say?");
    EXPECT_EQ(chatHistory().size(), 3u);
    EXPECT_EQ(chatStatus()["memory_count"], 3);

    ASSERT_EQ(call<KessalExport::KessalAIChatSetZarnikThread>("", "spark"), 0);
    EXPECT_EQ(chatStatus()["memory_count"], 0) << "no thread, no memory";
    // The second argument differs from the first call but the id is the same. The memory hangs on
    // the id, so the count of 3 is back.
    ASSERT_EQ(call<KessalExport::KessalAIChatSetZarnikThread>("buddy_7", "echo"), 0);
    EXPECT_EQ(chatStatus()["memory_count"], 3) << "the thread's memory stays with it";

    // Clearing the history also empties the memory of the selected thread; switching the thread
    // off, as above, just hides it.
    call<KessalExport::KessalAIChatClearHistory>();
    EXPECT_EQ(chatHistory(), json::array());
    EXPECT_EQ(chatStatus()["memory_count"], 0);
}

// No library is chosen here, so the hit comes from the thread's memory. The question shares "my",
// "cat", "is" and "called" with the first turn and no word with "towers hum", which leaves one
// hit.
TEST_F(StandinChat, ThreadRepliesRecallMatchingMemoryRows) {
    ASSERT_EQ(call<KessalExport::KessalAIChatSetZarnikThread>("t1", "spark"), 0);
    const json turns = json::parse(
        R"([{"user": "my cat is called Miso", "assistant": "Nice"}, {"user": "towers hum", "assistant": "ok"}])");
    ASSERT_EQ(call<KessalExport::KessalAIChatSetHistoryJSON>(turns.dump().c_str()), 0);
    loadChatModel(kSmallModel);
    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>("What is my cat called?", 64), 0);
    const json hits = resultOf(waitIdle())["rag_hits"];
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(hits[0]["text"].get<std::string>().find("Miso"), std::string::npos);
}

class StandinLibraries : public AiStandinTest {
protected:
    std::string createLibrary(const char* name) { return ownedText(call<KessalExport::KessalRAGCreateProject>(name)); }
    static json libraries() { return owned(call<KessalExport::KessalRAGListProjectsJSON>()); }
    // A library that is not listed gives a JSON null instead of an error, so a test can check with
    // is_null() that a delete worked.
    static json libraryNamed(const std::string& id) {
        for (const auto& library : libraries()) {
            if (library["id"] == id) {
                return library;
            }
        }
        return json();
    }
    QString projectDir(const std::string& id) const { return QString::fromStdString(root() + "/rag/projects/" + id); }
    // A document in the temporary folder.
    std::string document(const QString& name, const QByteArray& text) const {
        const QString path = outerDir() + "/" + name;
        // Documents lie beside the storage root, not in it. The file closes when the function
        // returns, so its bytes are written out before a caller passes the path on.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path.toStdString();
    }
    // Hands the status on unchecked, because the callers expect 0, -3 or -1 depending on the case.
    int32_t ingest(const std::string& id, const std::string& path) {
        return call<KessalExport::KessalRAGIngestFile>(id.c_str(), path.c_str());
    }
};

TEST_F(StandinLibraries, EmbedderDownloadIsATaskAndItsReadinessAFile) {
    EXPECT_EQ(owned(call<KessalExport::KessalRAGGetStatusJSON>()), json({{"embedder_ready", false}}));
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalRAGDownloadEmbedder>(), 0);
    ASSERT_EQ(control(R"({"advance_ms": 1000})"), 0);  // half of the 2 s download
    EXPECT_EQ(task()["phase"], "rag_download");
    EXPECT_EQ(owned(call<KessalExport::KessalRAGGetStatusJSON>()), json({{"embedder_ready", false}}))
        << "no embedder while the download runs";
    call<KessalExport::KessalAIResetTask>();
    EXPECT_EQ(owned(call<KessalExport::KessalRAGGetStatusJSON>()), json({{"embedder_ready", false}}))
        << "a dropped download leaves no embedder";

    ASSERT_EQ(call<KessalExport::KessalRAGDownloadEmbedder>(), 0);
    // 2500 ms is past the 2 s counted from the second start, so the job ends without help from the
    // 1000 ms that the dropped download had run.
    ASSERT_EQ(control(R"({"advance_ms": 2500})"), 0);
    EXPECT_EQ(task()["phase"], "idle");
    EXPECT_EQ(owned(call<KessalExport::KessalRAGGetStatusJSON>()), json({{"embedder_ready", true}}));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(root() + "/rag/embedder/ready")).isFile());
}

TEST_F(StandinLibraries, CreateIngestListAndDelete) {
    const std::string id = createLibrary("Notes");
    const std::string other = createLibrary("Other");
    EXPECT_TRUE(std::regex_match(id, std::regex("lib_[0-9]+")));
    EXPECT_NE(id, other) << "ids stay unique within one millisecond";
    EXPECT_EQ(createLibrary(""), "");
    EXPECT_EQ(globalError(), "library name is empty");

    const json listed = libraries();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], id);
    EXPECT_EQ(listed[0]["name"], "Notes");
    EXPECT_TRUE(std::regex_match(listed[0]["created_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    EXPECT_EQ(listed[0]["doc_count"], 0);
    EXPECT_EQ(listed[0]["chunk_count"], 0);

    QByteArray longText;
    // The numbers 0 to 99 make the pieces of the text distinct, so a lost or swapped chunk shows
    // when they are joined again. Trimmed, the text has 1,389 characters.
    for (int i = 0; i < 100; ++i) {
        longText += "word" + QByteArray::number(i) + " filler ";
    }
    const std::string notes = document("notes.txt", longText);
    const std::string scan = document("scan.pdf", "%PDF-1.4");
    // An ingest on a standing clock, dropped again: how the slot is shared while it runs.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(ingest(id, notes), 0);
    EXPECT_EQ(task()["phase"], "rag_ingest");
    ASSERT_EQ(ingest(id, scan), 0) << "a second file joins the running ingest";
    EXPECT_EQ(ingest(other, notes), -3) << "another library waits for the slot";
    // The reset drops the joined ingest with both of its files, which is why the same two are sent
    // again below on the real clock.
    call<KessalExport::KessalAIResetTask>();
    EXPECT_EQ(libraryNamed(id)["doc_count"], 0) << "a dropped ingest adds nothing";
    ASSERT_EQ(control(R"({"clock": "real"})"), 0);

    ASSERT_EQ(ingest(id, notes), 0);
    ASSERT_EQ(ingest(id, scan), 0);
    EXPECT_FALSE(waitIdle().contains("error"));

    json library = libraryNamed(id);
    EXPECT_EQ(library["doc_count"], 2);

    QFile rowsFile(projectDir(id) + "/rows.jsonl");
    ASSERT_TRUE(rowsFile.open(QIODevice::ReadOnly));
    // One row is one line. A newline at the end is trimmed first, since split would turn it into
    // an empty last piece that does not parse.
    const QList<QByteArray> lines = rowsFile.readAll().trimmed().split('\n');
    EXPECT_EQ(library["chunk_count"], lines.size());
    std::vector<json> noteRows;
    std::vector<json> pdfRows;
    std::set<std::string> rowIds;
    for (const QByteArray& line : lines) {
        const json row = json::parse(line.toStdString());
        rowIds.insert(row["row_id"].get<std::string>());
        (row["source"] == "notes.txt" ? noteRows : pdfRows).push_back(row);
    }
    EXPECT_EQ(rowIds.size(), lines.size()) << "row ids are unique";
    ASSERT_EQ(pdfRows.size(), 1u) << "one placeholder row for the PDF";
    EXPECT_EQ(pdfRows[0]["source"], "scan.pdf");
    // Chunks of at most 400 characters, joined by single spaces, have to number four to cover
    // 1,389, as three reach no further than 3 * 400 + 2 = 1,202. The bound of 3 leaves some slack.
    ASSERT_GE(noteRows.size(), 3u) << "about 400 characters a chunk";
    std::string joined;
    for (std::size_t i = 0; i < noteRows.size(); ++i) {
        // source_row counts from 1 within its document, while i counts from 0.
        EXPECT_EQ(noteRows[i]["source_row"], i + 1);
        const std::string chunk = noteRows[i]["text"];
        EXPECT_LE(chunk.size(), 400u);
        // The blank at a cut belongs to neither chunk, so one space is put back between
        // neighbours.
        joined += (i == 0 ? "" : " ") + chunk;
    }
    EXPECT_EQ(joined, longText.trimmed().toStdString()) << "chunks cut at spaces and lose nothing";

    ASSERT_EQ(ingest(id, notes), 0);
    waitIdle();
    // The whole entry is compared: doc_count stays 2 and chunk_count does not grow, as it would if
    // the rows were appended a second time.
    EXPECT_EQ(libraryNamed(id), library) << "ingesting a document again replaces its rows";

    ASSERT_EQ(call<KessalExport::KessalRAGDeleteProject>(id.c_str()), 0);
    EXPECT_FALSE(QDir(projectDir(id)).exists());
    EXPECT_TRUE(libraryNamed(id).is_null());
    EXPECT_EQ(call<KessalExport::KessalRAGDeleteProject>(id.c_str()), -1);
}

// Four documents sent back to back, one of them random bytes named .txt and one empty: the ingest ends, each is
// listed in the order given, and every row is valid JSON.
TEST_F(StandinLibraries, ABatchWithABinaryAndAnEmptyDocumentIngestsEveryFile) {
    const std::string id = createLibrary("Notes");
    QByteArray longText;
    for (int i = 0; i < 400; ++i) {
        longText += "line " + QByteArray::number(i) + " of the long text\n";
    }
    QByteArray noise;
    // 167 is odd, so i * 167 + 13 runs through all 256 byte values before it repeats, and 4096
    // bytes hold 16 such rounds. The noise thus has zeros, newlines and bytes that are not valid
    // UTF-8, yet is the same in each run of the test.
    for (int i = 0; i < 4096; ++i) {
        noise += static_cast<char>((i * 167 + 13) % 256);
    }
    const std::vector<std::string> batch = {document("long.txt", longText), document("binary.txt", noise),
                                            document("empty.txt", QByteArray()), document("small.md", "# Small\nnote")};
    // There is no wait between the sends. A file for the same library may join a running ingest,
    // so one waitIdle after the loop covers the batch.
    for (const std::string& path : batch) {
        ASSERT_EQ(ingest(id, path), 0) << path;
    }
    const json ended = waitIdle();
    EXPECT_FALSE(ended.contains("error")) << ended.dump();
    EXPECT_EQ(libraryNamed(id)["doc_count"], 4);
    QFile project(projectDir(id) + "/project.json");
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    // project.json lists the file names without their folders, and the empty document is among
    // them although it adds no row.
    EXPECT_EQ(json::parse(project.readAll().toStdString())["documents"],
              json::array({"long.txt", "binary.txt", "empty.txt", "small.md"}));
    QFile rowsFile(projectDir(id) + "/rows.jsonl");
    ASSERT_TRUE(rowsFile.open(QIODevice::ReadOnly));
    std::set<std::string> sources;
    for (const QByteArray& line : rowsFile.readAll().trimmed().split('\n')) {
        // With exceptions off, a bad line parses to a discarded value, which is no object. The
        // check below then fails and shows the first 80 bytes of that line, where a throw would
        // end the test without them.
        const json row = json::parse(line.toStdString(), nullptr, false);
        ASSERT_TRUE(row.is_object()) << line.left(80).toStdString();
        sources.insert(row["source"].get<std::string>());
    }
    EXPECT_EQ(sources, (std::set<std::string>{"long.txt", "binary.txt", "small.md"})) << "an empty file has no rows";
}

TEST_F(StandinLibraries, IngestsAndDeletesThatCannotWorkAreRefused) {
    const std::string id = createLibrary("Notes");
    // A folder beside the libraries that an escaping id could reach.
    ASSERT_TRUE(QDir(QString::fromStdString(root())).mkpath("rag/keep"));
    const std::string text = document("a.txt", "hello");
    // error is null where the message is not checked, as for the missing file.
    struct Refusal {
        const char* name;
        std::string library;
        std::string path;
        const char* error;
    };
    // A case has one thing wrong with it. tool.exe is really written, so it is refused for its
    // type and not for its absence, and the library cases pass a document that exists. "lib_1" has
    // the form of an id but names no library, so its message differs from that of "../keep".
    const std::vector<Refusal> ingests = {
        {"unsupported type", id, document("tool.exe", "MZ"), "unsupported document type: tool.exe"},
        {"missing file", id, outerDir().toStdString() + "/gone.txt", nullptr},
        {"unknown library", "lib_1", text, "no library lib_1"},
        {"escaping id", "../keep", text, "bad library id"},
        {"empty id", "", text, "bad library id"},
    };
    for (const Refusal& refusal : ingests) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(ingest(refusal.library, refusal.path), -1);
        if (refusal.error != nullptr) {
            EXPECT_EQ(globalError(), refusal.error);
        }
    }
    // Libraries lie in rag/projects, so "../keep" would lead to the rag/keep folder made above,
    // while ".." and "." would name rag and the projects folder itself. "lib 1" is refused for its
    // blank.
    for (const char* hostile : {"..", "../keep", "a/b", "", ".", "lib 1"}) {
        SCOPED_TRACE(hostile);
        EXPECT_EQ(call<KessalExport::KessalRAGDeleteProject>(hostile), -1);
        EXPECT_EQ(globalError(), "bad library id");
    }
    EXPECT_TRUE(QDir(QString::fromStdString(root() + "/rag/keep")).exists());
    EXPECT_FALSE(libraryNamed(id).is_null());
    // No ingest was accepted in this test, so the record is still the empty object from before the
    // first job.
    EXPECT_EQ(task(), json::object());
}

TEST_F(StandinLibraries, RepliesInALibraryCarryItsBestRows) {
    const std::string id = createLibrary("Planets");
    ASSERT_EQ(ingest(id, document("volcano.md", "Volcanic planets shed ember ash over their lava fields.")), 0);
    waitIdle();
    ASSERT_EQ(ingest(id, document("ocean.txt", "Water planets grow brinethread along the shore.")), 0);
    waitIdle();
    loadChatModel(kSmallModel);

    // Rows take part in a reply once their library is selected for the chat; the ingests alone do
    // not do that.
    call<KessalExport::KessalAIChatSetProject>(id.c_str());
    ASSERT_EQ(call<KessalExport::KessalAIChatSetGenConfigJSON>(R"({"rag_top_k": 2})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>("Where do I find ember ash?", 64), 0);
    json hits = resultOf(waitIdle())["rag_hits"];
    // rag_top_k is an upper bound, not a promise: two rows are allowed, but just the volcano row
    // shares "ember" and "ash" with the question.
    ASSERT_EQ(hits.size(), 1u) << "rows without a common word are left out";
    EXPECT_EQ(hits[0]["source"], "volcano.md");
    EXPECT_GT(hits[0]["score"].get<double>(), 0.0);
    EXPECT_EQ(hits[0]["source_row"], 1);
    EXPECT_TRUE(hits[0]["row_id"].is_string());
    EXPECT_NE(hits[0]["text"].get<std::string>().find("ember ash"), std::string::npos);

    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>("planets ash shore", 64), 0);
    hits = resultOf(waitIdle())["rag_hits"];
    // Now both rows match: "planets" and "ash" in the volcano text, "planets" and "shore" in the
    // ocean one.
    EXPECT_EQ(hits.size(), 2u);

    // 0 turns the recall off although the library is still selected and the prompt matches a row.
    ASSERT_EQ(call<KessalExport::KessalAIChatSetGenConfigJSON>(R"({"rag_top_k": 0})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>("ember ash", 64), 0);
    EXPECT_EQ(resultOf(waitIdle())["rag_hits"], json::array());

    // The config has to be a JSON object: an array is refused, an empty object is accepted.
    ASSERT_EQ(call<KessalExport::KessalAIChatSetGenConfigJSON>("[1]"), -1);
    ASSERT_EQ(call<KessalExport::KessalAIChatSetGenConfigJSON>("{}"), 0);
    call<KessalExport::KessalAIChatSetProject>("");
    ASSERT_EQ(call<KessalExport::KessalAIChatGenerate>("ember ash", 64), 0);
    EXPECT_EQ(resultOf(waitIdle())["rag_hits"], json::array()) << "no library selected";
}

}  // namespace
