// The layer-event feed under load: a recorded run of 1,000 layers, repeated, as datagrams through the receiver's
// fold, with the panel's decisions on what it publishes: the status text of every state, and the held-layout fold
// once per frame (see kLinesPerFrame). Its anchor, measured before each of its runs: the same datagrams over the
// loopback socket into a loop that only receives them (recvmmsg), on the same cores; `of_limit` is the feed's rate
// over that loop's. Then a burst on the loopback socket: lines sent one a datagram as fast as a sender thread can,
// and the share of them the receiver folded.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QHostAddress>
#include <QUdpSocket>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <benchmark/benchmark.h>

#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_receiver.h"
#include "morvi_bench_run.h"

namespace {

constexpr int kLayers = 1000;
constexpr int kLinesPerDatagram = 50;
// The panel repaints once a frame, whatever arrived meanwhile: a 60 Hz frame at 200,000 lines/s carries about
// 3,300 lines. The bench repaints every 1,000 lines, three times as often.
constexpr int kLinesPerFrame = 1000;

// A labelled sweep, then layers 0..999 (see morviBenchLayerLines).
std::vector<std::string> recordedRun() {
    std::vector<std::string> lines{morviBenchSweep()};
    for (std::string& line : morviBenchLayerLines(kLayers)) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// The run cut into datagrams of kLinesPerDatagram lines, with their line counts.
std::vector<std::pair<std::string, int>> datagramsOf(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, int>> datagrams;
    for (std::size_t first = 0; first < lines.size(); first += kLinesPerDatagram) {
        std::string text;
        int count = 0;
        for (std::size_t i = first; i < lines.size() && i < first + kLinesPerDatagram; ++i, ++count) {
            text += lines[i] + "\n";
        }
        datagrams.emplace_back(std::move(text), count);
    }
    return datagrams;
}

// The socket's own limit: the run's datagrams sent over the loopback from a thread and taken off by a loop that
// only receives (recvmmsg, 64 a call, nothing parsed), on the same cores as the feed. Lines a second of what the
// loop received; the feed's rate divided by it is the share of its socket's limit the feed reaches.
double socketLimitLinesPerSecond(const std::vector<std::pair<std::string, int>>& datagrams) {
#if defined(Q_OS_LINUX)
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    const int buffer = 8 << 20;
    setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    timeval wait{0, 200'000};
    setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(receiver);
        close(sender);
        return 0;
    }
    constexpr int kSlots = 64;
    constexpr std::size_t kSlotBytes = 65536;
    std::vector<char> bytes(kSlots * kSlotBytes);
    std::array<iovec, kSlots> parts{};
    std::array<mmsghdr, kSlots> headers{};
    std::atomic<bool> stop{false};
    std::thread send([&] {
        for (std::size_t d = 0; !stop; d = (d + 1) % datagrams.size()) {
            const std::string& text = datagrams[d].first;
            sendto(sender, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
    });
    // Lines from bytes, at the run's own bytes a line.
    double runBytes = 0;
    double runLines = 0;
    for (const auto& [text, count] : datagrams) {
        runBytes += static_cast<double>(text.size());
        runLines += count;
    }
    double bytesReceived = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < kSlots; ++i) {
            parts[i] = {bytes.data() + static_cast<std::size_t>(i) * kSlotBytes, kSlotBytes};
            headers[i] = {};
            headers[i].msg_hdr.msg_iov = &parts[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        const int count = recvmmsg(receiver, headers.data(), kSlots, MSG_WAITFORONE, nullptr);
        for (int i = 0; i < count; ++i) {
            bytesReceived += headers[i].msg_len;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    send.join();
    close(receiver);
    close(sender);
    return bytesReceived * runLines / runBytes / seconds;
#else
    (void)datagrams;
    return 0;
#endif
}

void BM_FeedLines(benchmark::State& state) {
    const std::int64_t total = state.range(0);
    const auto datagrams = datagramsOf(recordedRun());
    const double limit = socketLimitLinesPerSecond(datagrams);
    std::int64_t builds = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MorviReceiver receiver(MorviListenConfig{MorviListenScope::loopback, 0});
        MorviState latest;
        std::size_t statusBytes = 0;
        QObject::connect(&receiver, &MorviReceiver::stateChanged, &receiver, [&](const MorviState& published) {
            statusBytes += morviStatusText(published).size();
            latest = published;
        });
        MorviLayoutHold hold;
        std::int64_t sent = 0;
        std::int64_t sinceFrame = 0;
        for (std::size_t d = 0; sent < total; d = (d + 1) % datagrams.size()) {
            receiver.ingestText(datagrams[d].first);
            sent += datagrams[d].second;
            sinceFrame += datagrams[d].second;
            // All posted events, as the event loop sends them: sent for one receiver only, Qt keeps the
            // delivered entries in its list and walks them again at every call.
            QCoreApplication::sendPostedEvents();
            if (sinceFrame >= kLinesPerFrame || sent >= total) {
                sinceFrame = 0;
                const auto before = hold.shown();
                hold = morviFoldLayout(std::move(hold), latest);
                builds += hold.shown() != before && hold.shown() != nullptr ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(statusBytes);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (latest.eventCount() < total) {
            state.SkipWithError("lines were lost");
        }
    }
    const double rate = static_cast<double>(total) * static_cast<double>(state.iterations()) / seconds;
    state.counters["limit_lines/s"] = limit;
    state.counters["of_limit"] = limit > 0 ? rate / limit : 0;
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["layout_builds"] =
        benchmark::Counter(static_cast<double>(builds), benchmark::Counter::kAvgIterations);
}

// The parser alone, over the same lines: its share of the feed's cost.
void BM_ParseLines(benchmark::State& state) {
    const std::vector<std::string> lines = recordedRun();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MorviEvent::parseLine(lines[next]));
        next = (next + 1) % lines.size();
    }
    state.counters["lines/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// Sends the lines, one a datagram and cycling, to 127.0.0.1:port as fast as it can.
void sendBurst(std::uint16_t port, const std::vector<std::string>& lines, std::int64_t total) {
    QUdpSocket socket;
    const QHostAddress to(QHostAddress::LocalHost);
    for (std::int64_t i = 0; i < total; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i) % lines.size()];
        socket.writeDatagram(line.data(), static_cast<qint64>(line.size()), to, port);
    }
}

// A burst on the loopback socket: the share of its lines that were folded, and the datagrams counted as dropped
// (by the kernel or the receiver's full queue). The receiver's states go to the status text, as the panel takes them.
void BM_LoopbackBurst(benchmark::State& state) {
    const std::int64_t total = state.range(0);
    const std::vector<std::string> lines = morviBenchLayerLines(kLayers);
    double received = 0;
    double dropped = 0;
    for (auto _ : state) {
        MorviReceiver receiver(MorviListenConfig{MorviListenScope::loopback, 0});
        std::size_t statusBytes = 0;
        QObject::connect(&receiver, &MorviReceiver::stateChanged, &receiver,
                         [&](const MorviState& published) { statusBytes += morviStatusText(published).size(); });
        const QFuture<bool> bound = receiver.start();
        while (!bound.isFinished()) {
            QCoreApplication::processEvents();
        }
        if (!bound.result()) {
            state.SkipWithError("the socket could not be bound");
            return;
        }
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            sendBurst(receiver.localPort(), lines, total);
            sent = true;
        });
        // Until the sender is done and nothing more arrives for 300 ms.
        QElapsedTimer quiet;
        quiet.start();
        std::int64_t seen = -1;
        while (!sent || quiet.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (receiver.state().eventCount() != seen) {
                seen = receiver.state().eventCount();
                quiet.restart();
            }
        }
        sender.join();
        benchmark::DoNotOptimize(statusBytes);
        received += static_cast<double>(receiver.state().eventCount()) / static_cast<double>(total);
        dropped += static_cast<double>(receiver.state().droppedDatagrams());
    }
    state.counters["received_%"] = benchmark::Counter(100 * received, benchmark::Counter::kAvgIterations);
    state.counters["dropped"] = benchmark::Counter(dropped, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ParseLines);
BENCHMARK(BM_FeedLines)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackBurst)->Arg(10'000)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
