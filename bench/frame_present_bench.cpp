// Per-frame cost on the application side: read the frame back, turn it into an image, draw it into the window's
// backing store as the raster frame surface does; each next to a plain memcpy of the same bytes in the same run.
// With --benchmark_repetitions the ratios are taken from the medians.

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

// The raster frame surface's draw at the frame's own size: the image replaces what was there.
void drawFrame(QPainter& painter, const QRect& area, const QImage& image) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area, image);
}

// RGBA bytes to RGB32 pixels (0xffRRGGBB) of an opaque frame, little-endian. The fixed-length inner loop is what
// GCC vectorises at -O2.
void swapRedBlue(const std::uint32_t* __restrict source, std::uint32_t* __restrict target, std::ptrdiff_t pixels) {
    constexpr std::ptrdiff_t kBlock = 16;
    const auto swap = [](std::uint32_t p) { return (p & 0xff00ff00U) | ((p & 0xffU) << 16) | ((p >> 16) & 0xffU); };
    std::ptrdiff_t i = 0;
    for (; i + kBlock <= pixels; i += kBlock) {
        for (std::ptrdiff_t j = 0; j < kBlock; ++j) {
            target[i + j] = swap(source[i + j]);
        }
    }
    for (; i < pixels; ++i) {
        target[i] = swap(source[i]);
    }
}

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

// The application's path: Qt converts the RGBA frame while it draws it.
void BM_Present(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto engine = runningEngine(width, height);
    BackingStore store(width, height);
    for (auto _ : state) {
        std::optional<KessalFrame> frame = engine->readFrame();
        const QImage image = uploadFrame(*frame);
        store.paint([&](QPainter& painter, const QRect& area) { drawFrame(painter, area, image); });
    }
}

// For comparison: one vectorised pass into a reused RGB32 image, which the raster engine then blits.
void BM_PresentSwapBlit(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto engine = runningEngine(width, height);
    BackingStore store(width, height);
    QImage converted(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        std::optional<KessalFrame> frame = engine->readFrame();
        const QImage image = uploadFrame(*frame);
        swapRedBlue(reinterpret_cast<const std::uint32_t*>(image.constBits()),
                    reinterpret_cast<std::uint32_t*>(converted.bits()), std::ptrdiff_t{width} * height);
        store.paint([&](QPainter& painter, const QRect& area) { drawFrame(painter, area, converted); });
    }
}

const char* const kSteps[] = {"read+upload", "present", "present swap+blit"};

void registerAll() {
    for (const Resolution& r : kResolutions) {
        benchmark::RegisterBenchmark("memcpy", BM_Memcpy)->Args({r.width, r.height});
        benchmark::RegisterBenchmark(kSteps[0], BM_ReadUpload)->Args({r.width, r.height});
        benchmark::RegisterBenchmark(kSteps[1], BM_Present)->Args({r.width, r.height});
        benchmark::RegisterBenchmark(kSteps[2], BM_PresentSwapBlit)->Args({r.width, r.height});
    }
}

// Prints each step's time as a multiple of the memcpy of the same frame size: the medians when the runs were
// repeated, else the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                auto& times = median ? m_medians : m_singles;
                times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto& table = m_medians.empty() ? m_singles : m_medians;
        std::printf("\n%-10s", "frame");
        for (const char* step : kSteps) {
            std::printf(" %24s", (std::string(step) + "/memcpy").c_str());
        }
        std::printf("\n");
        for (const auto& [size, times] : table) {
            std::printf("%-10s", size.c_str());
            for (const char* step : kSteps) {
                const auto found = times.find(step);
                if (found != times.end() && times.count("memcpy") != 0) {
                    std::printf(" %24.2f", found->second / times.at("memcpy"));
                } else {
                    std::printf(" %24s", "-");
                }
            }
            std::printf("\n");
        }
        std::printf("goals: read+upload <= 1.50, present <= 3.00\n");
    }

private:
    // frame size → step → time
    std::map<std::string, std::map<std::string, double>> m_medians;
    std::map<std::string, std::map<std::string, double>> m_singles;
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
