// Per-frame cost on the application side: read the frame back, turn it into an image, draw it into a
// widget-sized target; each next to a plain memcpy of the same bytes measured in the same run.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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

void BM_Present(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto engine = runningEngine(width, height);
    // The window's backing store format on the raster paint engine.
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::optional<KessalFrame> frame = engine->readFrame();
        QImage image = uploadFrame(*frame);
        QPainter painter(&target);
        painter.drawImage(QRect(0, 0, width, height), image);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void registerAll() {
    for (const Resolution& r : kResolutions) {
        benchmark::RegisterBenchmark("memcpy", BM_Memcpy)->Args({r.width, r.height});
        benchmark::RegisterBenchmark("read+upload", BM_ReadUpload)->Args({r.width, r.height});
        benchmark::RegisterBenchmark("present", BM_Present)->Args({r.width, r.height});
    }
}

// Prints each step's time as a multiple of the memcpy of the same frame size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::size_t slash = name.find('/');
            m_times[name.substr(slash)][name.substr(0, slash)] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %18s %18s\n", "frame", "read+upload/memcpy", "present/memcpy");
        for (const auto& [size, times] : m_times) {
            const double memcpyTime = times.at("memcpy");
            std::printf("%-12s %18.2f %18.2f\n", size.c_str(), times.at("read+upload") / memcpyTime,
                        times.at("present") / memcpyTime);
        }
        std::printf("goals: read+upload <= 1.50, present <= 3.00\n");
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
