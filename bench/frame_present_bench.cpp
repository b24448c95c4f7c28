// Per-frame cost on the application side: read the frame back, turn it into an image, draw it into the window's
// backing store as the raster frame surface does; each next to a plain memcpy of the same bytes in the same run.
// The figures are real time: the raster engine hands large draws to its thread pool, whose workers share the core
// with the main thread when the bench is pinned to one (taskset -c N), so the main thread's CPU time alone says too
// little. With --benchmark_repetitions the ratios are taken from the medians.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QBackingStore>
#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <benchmark/benchmark.h>

#include "engine/kessal_engine.h"
#include "engine/ui/raster_frame_surface.h"

namespace {

struct Resolution {
    int width;
    int height;
};
constexpr Resolution kResolutions[] = {{1280, 720}, {1920, 1080}};

// One running stand-in engine per resolution, with a frame already rendered.
std::shared_ptr<KessalEngine> runningEngine(int width, int height) {
    static std::map<std::pair<int, int>, std::shared_ptr<KessalEngine>> engines;
    auto& engine = engines[{width, height}];
    if (!engine) {
        engine = KessalEngine::create();
        engine->init(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1.0);
        engine->loadMultiverse();
        engine->tick(1.0 / 60.0);
    }
    return engine;
}

// A window's backing store of the platform, in the format the platform gives it.
class BackingStore {
public:
    BackingStore(int width, int height) : m_store(&m_window) {
        m_window.resize(width, height);
        m_window.create();
        m_store.resize(QSize(width, height));
    }

    // Paints the whole area as a widget's paint event does.
    template <typename Paint>
    void paint(Paint paint) {
        const QRect area(QPoint(0, 0), m_store.size());
        m_store.beginPaint(area);
        QPainter painter(m_store.paintDevice());
        paint(painter, area);
        painter.end();
        m_store.endPaint();
    }

    QImage::Format format() {
        QImage::Format format = QImage::Format_Invalid;
        paint([&](QPainter& painter, const QRect&) {
            if (painter.device()->devType() == QInternal::Image) {
                format = static_cast<const QImage*>(painter.device())->format();
            }
        });
        return format;
    }

private:
    QWindow m_window;
    QBackingStore m_store;
};

void BM_Memcpy(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1)) * 4;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ReadUpload(benchmark::State& state) {
    auto engine = runningEngine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::optional<KessalFrame> frame = engine->readFrame();
        QImage image = uploadFrame(*frame);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The application's path: the raster surface's draw of a frame of the window's size into the backing store.
void BM_Present(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto engine = runningEngine(width, height);
    BackingStore store(width, height);
    for (auto _ : state) {
        std::optional<KessalFrame> frame = engine->readFrame();
        const QImage image = uploadFrame(*frame);
        store.paint([&](QPainter& painter, const QRect& area) {
            RasterFrameSurface::paintFrame(painter, area, image, FrameFit::stretch);
        });
    }
}

const char* const kSteps[] = {"read+upload", "present"};

void registerAll() {
    for (const Resolution& r : kResolutions) {
        benchmark::RegisterBenchmark("memcpy", BM_Memcpy)->Args({r.width, r.height});
        benchmark::RegisterBenchmark(kSteps[0], BM_ReadUpload)->Args({r.width, r.height});
        benchmark::RegisterBenchmark(kSteps[1], BM_Present)->Args({r.width, r.height});
    }
}

// Prints each step's real time as a multiple of the memcpy's real time of the same frame size, the figure, and the
// main thread's CPU time likewise for comparison: the medians when the runs were repeated, else the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                auto& times = median ? m_medians : m_singles;
                times[run.run_name.args][run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                                        run.GetAdjustedCPUTime()};
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto& table = m_medians.empty() ? m_singles : m_medians;
        printTable("real time / memcpy", table, &Times::real);
        printTable("main thread's CPU time / memcpy", table, &Times::cpu);
        std::printf("goals (real time): read+upload <= 1.50, present <= 3.00\n");
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    // frame size → step → times
    using Table = std::map<std::string, std::map<std::string, Times>>;

    static void printTable(const char* title, const Table& table, double Times::*time) {
        std::printf("\n%s\n%-10s", title, "frame");
        for (const char* step : kSteps) {
            std::printf(" %24s", step);
        }
        std::printf("\n");
        for (const auto& [size, times] : table) {
            std::printf("%-10s", size.c_str());
            for (const char* step : kSteps) {
                const auto found = times.find(step);
                const auto memcpy = times.find("memcpy");
                if (found != times.end() && memcpy != times.end()) {
                    std::printf(" %24.2f", found->second.*time / (memcpy->second.*time));
                } else {
                    std::printf(" %24s", "-");
                }
            }
            std::printf("\n");
        }
    }

    Table m_medians;
    Table m_singles;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString format;
    QDebug(&format).noquote() << BackingStore(64, 64).format();
    std::printf("backing store: %s\n", qPrintable(format));
    registerAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
