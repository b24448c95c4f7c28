// The world page's per-frame work on the application side at 1920 × 1080, the engine tick excluded: the mode
// syncs and the music wish every frame, the five HUD polls at their 100 ms cadence (every sixth frame at 60 Hz, on
// the planet surface where all five read the engine), the read-back, the image and its presentation on a frame
// surface (raster, and GL where a context can be made, software renderer or not), each next to a memcpy of the frame.
//
// Run under a display of at least 1920 × 1080 (xvfb-run -s "-screen 0 1920x1080x24") for the GL surface.

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include "app/audio_store.h"
#include "app/scene_audio_director.h"
#include "app/zozizadivo_storage.h"
#include "engine/gl_paint_path.h"
#include "engine/kessal_engine.h"
#include "engine/ui/frame_surface.h"
#include "engine/ui/gl_frame_surface.h"
#include "engine/ui/raster_frame_surface.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/world_hud_polls.h"
#include "multiverse/world_mode_sync.h"
#include "multiverse/world_services.h"
#include "multiverse/world_state.h"
#include "onboarding/onboarding_store.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::int64_t kFrameMicros = 16'667;

class SilentPlayer : public SoundPlayer {
public:
    void stop() override {}
    void setVolume(double) override {}
    void setLoop(bool) override {}
    bool play(const QString&) override { return true; }
};

// The world as the page runs it: a stand-in engine with the multiverse loaded and the player walking on the
// surface, the world state ready, and services that play nothing.
struct World {
    World()
        : audio(QString(), [] { return std::make_unique<SilentPlayer>(); }),
          sceneAudio(audio, [](std::chrono::milliseconds, std::function<void()>) {}),
          engine(KessalEngine::create()) {
        ZozizadivoStorage::setRootForTesting(folder.path() + "/zozizadivo");
        engine->init(kWidth, kHeight, 1.0);
        engine->loadMultiverse();
        engine->multiverseSetViewPreset(1);
        engine->tick(1.0 / 60.0);
        state.phase = WorldPhase::ready;
        state.constructRunning = engine->constructIsRunning();
        state.viewPreset = 1;
    }

    WorldServices services() { return {audio, sceneAudio, onboarding, resources}; }

    // The syncs and the polls of one frame, with the poll clock one frame on.
    void syncAndPoll() {
        syncConstructSurfaceFromEngine(state, *engine);
        syncIntroAnimState(state, *engine, services());
        audio.syncGameplayBackgroundMusic(state.gameplayBackgroundMusicActive(WorldEngineFacts::read(*engine)));
        engine->constructIntroAnimActive();  // the scene-audio poll's question
        clockMicros += kFrameMicros;
        benchmark::DoNotOptimize(pollHudIfDue(state, *engine, services(), clockMicros));
    }

    QTemporaryDir folder;
    AudioStore audio;
    SceneAudioDirector sceneAudio;
    OnboardingStore onboarding;
    PlanetResourceStore resources;
    std::shared_ptr<KessalEngine> engine;
    WorldState state;
    std::int64_t clockMicros = 1'000'000;
};

World& world() {
    static World* const shared = new World;
    return *shared;
}

// The surfaces, counting their paints so that a frame is timed until it was drawn and shown.
class CountedRaster : public RasterFrameSurface {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        RasterFrameSurface::paintEvent(event);
        ++paints;
    }
};

class CountedGl : public GlFrameSurface {
public:
    int paints = 0;
    // Upload and draw into the widget's framebuffer only, without the window's composition.
    void drawNow() {
        makeCurrent();
        paintGL();
        context()->functions()->glFinish();
        doneCurrent();
    }

protected:
    void paintGL() override {
        GlFrameSurface::paintGL();
        ++paints;
    }
};

// A shown top-level surface of the frame's size.
template <typename Surface>
Surface& surface() {
    static Surface* const shown = [] {
        auto* s = new Surface;
        s->resize(kWidth, kHeight);
        s->show();
        // Painting starts once the window system shows the window.
        while (s->windowHandle() == nullptr || !s->windowHandle()->isExposed()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return s;
    }();
    return *shown;
}

// Presents the image as the page does and runs the event loop until the surface painted it.
template <typename Surface>
void present(Surface& target, const QImage& image) {
    const int painted = target.paints;
    target.present(image);
    while (target.paints == painted) {
        QApplication::processEvents();
    }
}

void BM_Memcpy(benchmark::State& state) {
    const std::size_t bytes = std::size_t{kWidth} * kHeight * 4;
    std::vector<unsigned char> source(bytes, 0x5A);
    std::vector<unsigned char> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void BM_SyncsAndPolls(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.syncAndPoll();
    }
}

void BM_ReadAndImage(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        const std::optional<KessalFrame> frame = w.engine->readFrame();
        QImage image = uploadFrame(*frame);
        benchmark::DoNotOptimize(image.constBits());
    }
}

template <typename Surface>
void BM_Present(benchmark::State& state) {
    World& w = world();
    const QImage image = uploadFrame(*w.engine->readFrame());
    Surface& target = surface<Surface>();
    for (auto _ : state) {
        present(target, image);
    }
}

void BM_GlUploadAndDraw(benchmark::State& state) {
    World& w = world();
    const QImage image = uploadFrame(*w.engine->readFrame());
    CountedGl& target = surface<CountedGl>();
    for (auto _ : state) {
        target.present(image);
        target.drawNow();
    }
}

template <typename Surface>
void BM_WorldFrame(benchmark::State& state) {
    World& w = world();
    Surface& target = surface<Surface>();
    for (auto _ : state) {
        w.syncAndPoll();
        const std::optional<KessalFrame> frame = w.engine->readFrame();
        present(target, uploadFrame(*frame));
    }
}

// Prints each step's time as a multiple of the memcpy of the frame: the medians when the runs were repeated, else
// the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                auto& times = median ? m_medians : m_singles;
                times.emplace_back(run.run_name.function_name, run.GetAdjustedRealTime());
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto& times = m_medians.empty() ? m_singles : m_medians;
        double memcpyTime = 0;
        for (const auto& [name, time] : times) {
            if (name == "memcpy") {
                memcpyTime = time;
            }
        }
        std::printf("\n1920x1080, as a multiple of memcpy of the frame:\n");
        for (const auto& [name, time] : times) {
            std::printf("  %-26s %8.2f\n", name.c_str(), time / memcpyTime);
        }
    }

private:
    std::vector<std::pair<std::string, double>> m_medians;
    std::vector<std::pair<std::string, double>> m_singles;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("OpenGL renderer: %s\n", qPrintable(openGlRenderer()));
    benchmark::RegisterBenchmark("memcpy", BM_Memcpy);
    benchmark::RegisterBenchmark("syncs+polls", BM_SyncsAndPolls);
    benchmark::RegisterBenchmark("read+image", BM_ReadAndImage);
    benchmark::RegisterBenchmark("present raster", BM_Present<CountedRaster>);
    benchmark::RegisterBenchmark("world frame raster", BM_WorldFrame<CountedRaster>);
    if (!openGlRenderer().isEmpty()) {
        benchmark::RegisterBenchmark("gl upload+draw", BM_GlUploadAndDraw);
        benchmark::RegisterBenchmark("present gl", BM_Present<CountedGl>);
        benchmark::RegisterBenchmark("world frame gl", BM_WorldFrame<CountedGl>);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
