// The chat hub's files on disk: listing (with previews) a library of chats and the thread folder, and opening the
// largest chat and thread, for 100 and 1,000 conversations of 50 turns each, so the cost per conversation shows.
// The files are written once before the runs (through the stores, without flushing each one to disk), so the
// runs read from the page cache. The first listing of each size is timed on its own, after the files' pages were
// written out and dropped from the page cache, so it reads the files from the disk (their folders' entries stay
// cached).

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/save_folder_files.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"

namespace {

constexpr int kTurns = 50;
const QString kLibrary = QStringLiteral("lib_bench");

// Writes whole files without the flush to disk, to make the fixture quickly.
class UnflushedFiles : public SaveFolderFiles {
public:
    bool writeFile(const QString& path, const QByteArray& bytes, QString* = nullptr) override {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    }
};

std::string text(int length, char seed) {
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        out += (i % 7 == 6) ? ' ' : static_cast<char>('a' + (seed + i) % 26);
    }
    return out;
}

// A conversation of kTurns turns as the chat page keeps it; `size` (0..9) lengthens every text a little.
KessalJson conversation(int size, bool library) {
    KessalJson turns = KessalJson::array();
    for (int t = 0; t < kTurns; ++t) {
        KessalJson turn = {{"user", text(100 + 10 * size, static_cast<char>(t))},
                           {"assistant", text(700 + 50 * size, static_cast<char>(t + 3))},
                           {"metrics", {{"prompt_tokens", 120 + t}, {"tokens", 230}, {"tok_per_s", 31.25}}}};
        if (library) {
            KessalJson hits = KessalJson::array();
            for (int h = 0; h < 3; ++h) {
                hits.push_back({{"source", "docs/file_" + std::to_string(h) + ".md"},
                                {"score", 0.8 - 0.1 * h},
                                {"text", text(300, static_cast<char>(h))}});
            }
            turn["rag_hits"] = std::move(hits);
        } else {
            turn["thinking"] = text(200, static_cast<char>(t));
        }
        turns.push_back(std::move(turn));
    }
    return turns;
}

struct Fixture {
    QString root;
    QString largestChat;
    QString largestThread;
};

// One save folder per size, holding `count` library chats and `count` threads.
const Fixture& fixture(QTemporaryDir& dir, int count) {
    static std::map<int, Fixture> fixtures;
    auto found = fixtures.find(count);
    if (found != fixtures.end()) {
        return found->second;
    }
    Fixture made;
    made.root = dir.path() + "/" + QString::number(count) + "/zozizadivo";
    ZozizadivoStorage::setRootForTesting(made.root);
    ZozizadivoStorage::setFilesForTesting(std::make_shared<UnflushedFiles>());
    const KessalJson meta = {{"emoji_id", 1}, {"emoji_name", "Sunny"}, {"emoji_file", "smiling_face_3d.png"}};
    for (int i = 0; i < count; ++i) {
        const int size = i % 10;
        const QString chatId = AIProjectStorage::newChatId(1700000000000 + i);
        AIProjectStorage::saveChat(chatId, kLibrary, QString("org/model-0.5b"), QString("Model 0.5B"),
                                   conversation(size, true), &meta);
        const QString threadId = AIZarnikThreadStorage::newThreadId(1700000000000 + i);
        AIZarnikThreadStorage::saveThread(threadId, "spark", QString("org/model-0.5b"), "Model · Spark",
                                          conversation(size, false), &meta);
        if (size == 9) {
            made.largestChat = chatId;
            made.largestThread = threadId;
        }
    }
    ZozizadivoStorage::setFilesForTesting(nullptr);
    return fixtures.emplace(count, made).first->second;
}

QTemporaryDir& benchDir() {
    static QTemporaryDir dir;
    return dir;
}

void useFixture(int count) {
    ZozizadivoStorage::setRootForTesting(fixture(benchDir(), count).root);
}

void BM_ListChats(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    useFixture(count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AIProjectStorage::listChats(kLibrary));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_ListThreads(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    useFixture(count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AIZarnikThreadStorage::listThreads());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_LoadLargestChat(benchmark::State& state) {
    const Fixture& made = fixture(benchDir(), static_cast<int>(state.range(0)));
    useFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(AIProjectStorage::loadChat(kLibrary, made.largestChat));
    }
    state.counters["file_kB"] =
        static_cast<double>(QFileInfo(AIProjectStorage::chatFile(kLibrary, made.largestChat)).size()) / 1000.0;
}

void BM_LoadLargestThread(benchmark::State& state) {
    const Fixture& made = fixture(benchDir(), static_cast<int>(state.range(0)));
    useFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(AIZarnikThreadStorage::loadThread(made.largestThread));
    }
    state.counters["file_kB"] =
        static_cast<double>(QFileInfo(AIZarnikThreadStorage::threadFile(made.largestThread)).size()) / 1000.0;
}

// Writes the files' pages out and drops them from the page cache; the bytes of the files, or -1 where their
// pages cannot be dropped.
qint64 dropFromPageCache(const QString& folder) {
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bytes += it.fileInfo().size();
#ifdef __linux__
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        const bool dropped = fd >= 0 && ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!dropped) {
            return -1;
        }
#else
        return -1;
#endif
    }
    return bytes;
}

// The first listing of a folder (relative to the save folder), its files read from the disk, timed once.
template <typename List>
void printFirst(const char* what, int count, const QString& folder, List list) {
    useFixture(count);
    const qint64 bytes = dropFromPageCache(fixture(benchDir(), count).root + "/" + folder);
    const auto start = std::chrono::steady_clock::now();
    const std::size_t rows = list().size();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (bytes < 0) {
        std::printf("first %s of %d (from the page cache): %.1f ms\n", what, count, took.count());
    } else {
        std::printf("first %s of %d: %.1f ms, %zu rows, %.1f MB read from the disk\n", what, count, took.count(), rows,
                    static_cast<double>(bytes) / 1e6);
    }
}

}  // namespace

BENCHMARK(BM_ListChats)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ListThreads)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LoadLargestChat)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLargestThread)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const int count : {100, 1000}) {
        printFirst("chat listing", count, "models/rag/projects/" + kLibrary + "/chats",
                   [] { return AIProjectStorage::listChats(kLibrary); });
        printFirst("thread listing", count, "models/zarnik_threads",
                   [] { return AIZarnikThreadStorage::listThreads(); });
    }
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ZozizadivoStorage::setRootForTesting(QString());
    return 0;
}
