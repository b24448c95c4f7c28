// The chat page on the offscreen platform over a save folder holding many threads and many chats of one library:
// the longest stall of the UI thread while the page opens and reads its lists, and the cost of one streamed chunk
// of a thread's reply on the page as composed (the poll's read of the stream record, the controller's turn, the
// page's refresh and a paint) at several lengths of the reply. The engine's task and stream records are the
// stand-in's, forced through its control export, so the page's own poll applies each chunk.
//
// The page opens twice: first over cold files (every file of the save folder synced and dropped from the page
// cache with posix_fadvise(POSIX_FADV_DONTNEED); folders and inodes stay cached), then again warm. The warm first
// list is the anchor of the cold one; both stalls are held against 100 ms.
//
//   chat_page_bench [threads = 10000] [chats = 10000] [kept save folder]
//
// A kept save folder is filled on the first run and reused by later ones with the same counts.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "chat_bench_window.h"
#include "engine/kessal_engine.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

namespace {

constexpr const char* kRepo = "HuggingFaceTB/SmolLM2-135M-Instruct";

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest time the event loop went without running a 1 ms timer: the UI thread's longest stall. On a shared
// machine a stall's wall time also holds the time the thread waited for a core; its CPU time does not.
class StallWatch : public QObject {
public:
    StallWatch() {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { lap(); });
    }
    void start() {
        m_longest = 0;
        m_longestCpu = 0;
        m_sinceTick.start();
        m_cpuAtTick = threadCpuMs();
        m_timer.start();
    }
    void stop() {
        m_timer.stop();
        lap();
    }
    qint64 longestMs() const { return m_longest; }
    double longestCpuMs() const { return m_longestCpu; }

private:
    void lap() {
        m_longest = std::max(m_longest, m_sinceTick.restart());
        const double cpu = threadCpuMs();
        m_longestCpu = std::max(m_longestCpu, cpu - m_cpuAtTick);
        m_cpuAtTick = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_cpuAtTick = 0;
    qint64 m_longest = 0;
    double m_longestCpu = 0;
};

// Drops every file under the folder from the page cache, so that the next read of it goes to the disk.
int makeCold(const QString& folder) {
    namespace fs = std::filesystem;
    int dropped = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder.toStdString(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Dirty pages are not dropped.
        ::fdatasync(fd);
        if (::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) {
            ++dropped;
        }
        ::close(fd);
    }
    return dropped;
}

struct PageOpen {
    qint64 builtMs = 0;
    qint64 listedMs = 0;
    qint64 longestStallMs = 0;
    double longestStallCpuMs = 0;
};

constexpr qint64 kStallLimitMs = 100;
constexpr double kColdLimit = 2.0;

void fillSaveFolder(const QString& library, int threads, int chats) {
    const KessalJson turns = someTurns(4);
    for (int i = 0; i < threads; ++i) {
        AIZarnikThreadStorage::saveThread(QString("thread_%1").arg(i), "echo", QString(kRepo),
                                          QString("Thread %1").arg(i), turns, nullptr, {});
    }
    for (int i = 0; i < chats; ++i) {
        AIProjectStorage::saveChat(QString("chat_%1").arg(i), library, QString(kRepo), QString("Chat %1").arg(i), turns,
                                   nullptr);
    }
}

struct ChunkFigures {
    double firstMs = 0;  // mean of the chunks at tokens 1 to 10
    double cutMs = 0;    // mean of the chunks just before the bubble shows only the reply's head
    double lastMs = 0;   // mean of the chunks at tokens 3,991 to 4,000
    qint64 longestMs = 0;
};

// Streams a reply of 4,000 one-word tokens into the open thread, one chunk per poll.
ChunkFigures streamIntoThread(AIChatPage& page, QWidget& window) {
    AIChatController& chat = page.controller();
    constexpr int kTokens = 4000;
    constexpr int kCutToken = 800;  // 800 words of five characters fill the bubble's 4,096 units
    // The reply is asked for through the send road, as the input asks: the stand-in reports the model loaded and
    // takes the request without generating; from then on its task and stream records are the bench's.
    standinControl(
        {{"reply", {{"KessalAIChatGetStatusJSON", R"({"loaded": true})"}}},
         {"fail", {{"KessalAIChatGenerate", {{"status", 0}}}, {"KessalAIChatGenerateEx", {{"status", 0}}}}}});
    chat.pollTick();
    chat.sendWithText(QStringLiteral("Tell me a long story."));
    standinControl({{"reply", {{"KessalAIGetTaskJSON", R"({"phase": "chat_generate"})"}}}});
    chat.pollTick();
    runFor(200);
    if (!chat.state().replyRunning()) {
        std::fprintf(stderr, "the reply did not start\n");
        std::exit(1);
    }
    std::string text;
    std::vector<double> costs;
    QElapsedTimer timer;
    for (int token = 1; token <= kTokens; ++token) {
        text += token % 12 == 0 ? "word.\n" : "word ";
        const KessalJson stream = {{"seq", token}, {"phase", "generate"}, {"detail", ""}, {"text", text}};
        standinControl({{"reply", {{"KessalAIChatGetStreamJSON", stream.dump()}}}});
        timer.start();
        chat.pollTick();
        window.repaint();
        QApplication::processEvents();
        costs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    standinControl({{"reply",
                     {{"KessalAIGetTaskJSON", nullptr},
                      {"KessalAIChatGetStreamJSON", nullptr},
                      {"KessalAIChatGetStatusJSON", nullptr}}},
                    {"fail", {{"KessalAIChatGenerate", nullptr}, {"KessalAIChatGenerateEx", nullptr}}}});
    const auto mean = [&costs](int fromToken, int toToken) {
        double sum = 0;
        for (int token = fromToken; token <= toToken; ++token) {
            sum += costs[static_cast<std::size_t>(token - 1)];
        }
        return sum / (toToken - fromToken + 1);
    };
    ChunkFigures out;
    out.firstMs = mean(1, 10);
    out.cutMs = mean(kCutToken - 9, kCutToken);
    out.lastMs = mean(kTokens - 9, kTokens);
    out.longestMs = static_cast<qint64>(*std::max_element(costs.begin(), costs.end()));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int chats = argc > 2 ? std::max(0, std::atoi(argv[2])) : 10000;
    const ChatBenchSaveFolder save(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    const QString& library = save.library();
    if (save.filled()) {
        std::printf("save folder: %d threads, %d chats of one library, kept from an earlier run\n", threads, chats);
    } else {
        QElapsedTimer filling;
        filling.start();
        fillSaveFolder(library, threads, chats);
        save.markFilled();
        std::printf("save folder: %d threads, %d chats of one library, written in %lld ms\n", threads, chats,
                    static_cast<long long>(filling.elapsed()));
    }
    std::fflush(stdout);

    ChatBenchWindow window;
    AppNavigator* navigator = &window.navigator();
    runFor(200);

    // Pushes a chat page and waits for its lists; the page stays open.
    StallWatch stalls;
    AIChatPage* page = nullptr;
    const auto open = [&](const char* how) {
        stalls.start();
        QElapsedTimer opening;
        opening.start();
        page = new AIChatPage;
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "chat");
        PageOpen figures;
        figures.builtMs = opening.elapsed();
        AIChatController& chat = page->controller();
        const bool listed = waitUntil([&chat, threads] {
            return !chat.state().loading && static_cast<int>(chat.state().threads.size()) == threads;
        });
        figures.listedMs = opening.elapsed();
        runFor(500);
        stalls.stop();
        figures.longestStallMs = stalls.longestMs();
        figures.longestStallCpuMs = stalls.longestCpuMs();
        if (!listed) {
            std::fprintf(stderr, "the threads were not listed\n");
            std::exit(1);
        }
        std::printf(
            "page open %s: built and pushed in %lld ms, lists shown after %lld ms, longest UI stall %lld ms "
            "(UI-thread CPU of the longest: %.0f ms)\n",
            how, static_cast<long long>(figures.builtMs), static_cast<long long>(figures.listedMs),
            static_cast<long long>(figures.longestStallMs), figures.longestStallCpuMs);
        std::fflush(stdout);
        return figures;
    };
    const int dropped = makeCold(save.root());
    std::printf("cold: %d files dropped from the page cache\n", dropped);
    const PageOpen cold = open("cold");
    navigator->pop();
    runFor(200);
    const PageOpen warm = open("warm");
    const qint64 longestStall = std::max(cold.longestStallMs, warm.longestStallMs);
    std::printf(
        "first list cold %lld ms against warm %lld ms (anchor): %.2fx (goal <= %.0fx); longest stall %lld ms "
        "against %lld ms: %.2f of the limit\n",
        static_cast<long long>(cold.listedMs), static_cast<long long>(warm.listedMs),
        static_cast<double>(cold.listedMs) / static_cast<double>(std::max<qint64>(1, warm.listedMs)), kColdLimit,
        static_cast<long long>(longestStall), static_cast<long long>(kStallLimitMs),
        static_cast<double>(longestStall) / kStallLimitMs);
    std::fflush(stdout);
    AIChatController& chat = page->controller();

    page->navigation().openZarnikThread(chat.state().threads.front());
    if (!waitUntil([&chat] { return chat.state().inZarnikChat() && !chat.state().conversationReading(); })) {
        std::fprintf(stderr, "the thread did not open\n");
        return 1;
    }
    runFor(500);
    const ChunkFigures chunk = streamIntoThread(*page, window.window());
    std::printf("chunk ms with %d threads: token 1-10 %.2f, token 791-800 %.2f, token 3991-4000 %.2f, longest %lld\n",
                threads, chunk.firstMs, chunk.cutMs, chunk.lastMs, static_cast<long long>(chunk.longestMs));
    std::printf(
        "page threads=%d cold-list-ms=%lld warm-list-ms=%lld open-stall-ms=%lld chunk-ms first=%.2f cut=%.2f "
        "last=%.2f\n",
        threads, static_cast<long long>(cold.listedMs), static_cast<long long>(warm.listedMs),
        static_cast<long long>(longestStall), chunk.firstMs, chunk.cutMs, chunk.lastMs);
    navigator->pop();
    runFor(100);
    return 0;
}
