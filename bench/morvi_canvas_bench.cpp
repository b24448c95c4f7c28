// The feed's HUD during a live run: a MorviPanel as the feed page shows it at 1920×1080 (960 × 1000), fed a
// 50-line datagram every 16 ms with the glow fading every 50 ms, for 1,000 and 4,096 layers. First the whole run
// arrives at once and its layout first shows: the longest event the UI thread handled meanwhile (its longest stall),
// the longest paint, and when the canvas took its last tile. Then the live run: the paints a second, the mean and
// longest paint, the longest UI event; the longest UI event while the glow fades out; when the canvas has drawn the
// look without glow, and then, idle, its paints and the share of a core the process takes. Last, the longest UI
// stall of the whole run, the first show included, against its limit of 33 ms. The datagrams are made before they
// are timed. Every UI event over the limit is told on stderr with the UI thread's own time in it (the rest is time
// the thread waited for the core or a lock).
// Run with QT_QPA_PLATFORM=offscreen, pinned to one core for figures.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "morvi/morvi_hub.h"
#include "morvi/ui/morvi_canvas_layers.h"
#include "morvi/ui/morvi_canvas_view.h"
#include "morvi/ui/morvi_panel.h"
#include "morvi_bench_run.h"

namespace {

constexpr int kLinesPerDatagram = 50;
constexpr int kDatagramIntervalMs = 16;
constexpr int kRunMs = 5000;
constexpr int kFadeMs = 1500;
constexpr int kIdleMs = 3000;
// The longest the canvas may take to draw the look without glow once the glow is gone.
constexpr int kSettleMs = 10000;
// Long enough for every tile of the first show at 4,096 layers on one core.
constexpr int kFirstShowMs = 4000;
constexpr int kTilePollMs = 5;
// The longest a UI event may take: two frames at 60 Hz.
constexpr double kFrameLimitMs = 33;

double processCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Times every event the application handles at the outermost level, and the window's paints.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0) {
            return QApplication::notify(receiver, event);
        }
        ++m_depth;
        const QEvent::Type type = event->type();
        const char* const receiverClass = receiver->metaObject()->className();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        const double ms = static_cast<double>(timer.nsecsElapsed()) * 1e-6;
        const double cpuMs = threadCpuMs() - cpuBefore;
        --m_depth;
        longestEventMs = std::max(longestEventMs, ms);
        if (ms > kFrameLimitMs) {
            std::fprintf(stderr,
                         "UI event over the limit: %.2f ms (the UI thread's own %.2f ms), event type %d to a %s\n", ms,
                         cpuMs, static_cast<int>(type), receiverClass);
        }
        if (type == QEvent::UpdateRequest) {
            ++paints;
            paintMs += ms;
            longestPaintMs = std::max(longestPaintMs, ms);
        }
        return handled;
    }

    void reset() {
        longestEventMs = 0;
        paints = 0;
        paintMs = 0;
        longestPaintMs = 0;
    }

    double longestEventMs = 0;
    int paints = 0;
    double paintMs = 0;
    double longestPaintMs = 0;

private:
    int m_depth = 0;
};

// Runs the event loop for that long, sleeping while nothing happens.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void runLive(TimedApplication& app, int layers) {
    MorviHub::instance().shutdown();
    MorviReceiver& receiver = MorviHub::instance().receiver();
    MorviPanel panel;
    panel.resize(960, 1000);
    panel.show();
    wait(200);

    // The whole run once, so that the layout shows; then passes of it as a live run sends them.
    std::string first = morviBenchSweep() + "\n";
    for (const std::string& line : morviBenchLayerLines(layers)) {
        first += line + "\n";
    }
    // Every few milliseconds, whether the canvas took a tile since: the last one is when the layout is whole.
    const MorviCanvasLayers& pictures = panel.canvas().layers();
    const auto tilesTaken = [&] {
        std::size_t taken = 0;
        for (const auto picture : {MorviCanvasLayers::Picture::inactive, MorviCanvasLayers::Picture::unlit,
                                   MorviCanvasLayers::Picture::lit}) {
            taken += pictures.tilesDrawn(picture);
        }
        return taken;
    };
    QElapsedTimer shown;
    std::size_t taken = tilesTaken();
    qint64 lastTileMs = 0;
    QTimer tiles;
    tiles.setInterval(kTilePollMs);
    QObject::connect(&tiles, &QTimer::timeout, [&] {
        if (const std::size_t now = tilesTaken(); now != taken) {
            taken = now;
            lastTileMs = shown.elapsed();
        }
    });
    app.reset();
    shown.start();
    tiles.start();
    receiver.ingestText(first);
    wait(kFirstShowMs);
    tiles.stop();
    const double firstShowLongestMs = app.longestEventMs;
    std::printf("%5d layers: first show: longest UI event %7.2f ms, longest paint %7.2f ms, last tile at %5lld ms;",
                layers, firstShowLongestMs, app.longestPaintMs, static_cast<long long>(lastTileMs));
    std::printf(" then");

    // Every datagram the run can send, made before it is timed: the sender's work is not the canvas's.
    std::vector<std::string> datagrams;
    {
        std::int64_t pass = 1;
        std::vector<std::string> lines = morviBenchLayerLines(layers, pass);
        std::size_t next = 0;
        for (int sent = 0; sent <= kRunMs / kDatagramIntervalMs; ++sent) {
            std::string datagram;
            for (int i = 0; i < kLinesPerDatagram; ++i) {
                if (next == lines.size()) {
                    lines = morviBenchLayerLines(layers, ++pass);
                    next = 0;
                }
                datagram += lines[next++] + "\n";
            }
            datagrams.push_back(std::move(datagram));
        }
    }
    std::size_t sent = 0;
    QTimer feed;
    feed.setInterval(kDatagramIntervalMs);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (sent < datagrams.size()) {
            receiver.ingestText(datagrams[sent++]);
        }
    });
    QTimer glow;
    glow.setInterval(MorviHub::kPulseIntervalMs);
    QObject::connect(&glow, &QTimer::timeout, &receiver, &MorviReceiver::tickPulse);
    glow.start();

    app.reset();
    feed.start();
    wait(kRunMs);
    feed.stop();
    const double seconds = kRunMs / 1000.0;
    const double runLongestMs = app.longestEventMs;
    std::printf(" %5.1f paints/s, paint mean %6.2f ms, longest %7.2f ms, longest UI event %7.2f ms",
                app.paints / seconds, app.paints > 0 ? app.paintMs / app.paints : 0.0, app.longestPaintMs,
                runLongestMs);

    // The glow fading out brings the first frame without it.
    const double runAndAfterMs = app.longestEventMs;
    app.longestEventMs = 0;
    wait(kFadeMs);
    const double fadeLongestMs = app.longestEventMs;
    std::printf(", longest UI event while the glow fades %7.2f ms", fadeLongestMs);
    // The look without glow is drawn once, by tiles on the worker; then nothing changes.
    QElapsedTimer settling;
    settling.start();
    const double cpuSettling = processCpuSeconds();
    QEventLoop settled;
    QTimer poll;
    poll.setInterval(kTilePollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pictures.drawing() || settling.elapsed() > kSettleMs) {
            settled.quit();
        }
    });
    poll.start();
    settled.exec();
    poll.stop();
    const qint64 settledMs = settling.elapsed();
    const double settlingCpuMs = (processCpuSeconds() - cpuSettling) * 1000;
    const int paintsBefore = app.paints;
    const double cpuBefore = processCpuSeconds();
    wait(kIdleMs);
    const double idle = (processCpuSeconds() - cpuBefore) / (kIdleMs / 1000.0);
    const double longestMs = std::max({firstShowLongestMs, runAndAfterMs, fadeLongestMs, app.longestEventMs});
    std::printf(
        ", the faded look drawn %5lld ms later (%4.0f ms of CPU), then idle %d paints in %d s, %4.1f %% of a core "
        "(%d lines); longest UI stall, first show included, %7.2f ms against a %.0f ms frame: %.2f of the limit\n",
        static_cast<long long>(settledMs), settlingCpuMs, app.paints - paintsBefore, kIdleMs / 1000, idle * 100,
        static_cast<int>(receiver.state().eventCount()), longestMs, kFrameLimitMs, longestMs / kFrameLimitMs);
    std::fflush(stdout);
    glow.stop();
    MorviHub::instance().shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    for (const int layers : {1000, 4096}) {
        runLive(app, layers);
    }
    return 0;
}
