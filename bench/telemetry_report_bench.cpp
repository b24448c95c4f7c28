// The telemetry report's PDF for 1, 10, 50 and 200 devices × 100 runs: from the export payload to the file's bytes
// (block tree, layout, pagination, the PDF writer). The fonts are loaded once before the runs, as in the
// application after its first export. Goals: 10 devices × 100 runs in under 1 s, a cost linear in the number of
// runs (the "runs/s" counter stays flat from 1 to 200 devices), and a peak resident size ("peak_MB": the whole
// process, payload included, from the start of each case) of at most 150 MB at 200 devices.

#include <fstream>
#include <string>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "base/kessal_json.h"
#include "infer_report/report_document.h"
#include "infer_report/report_theme.h"

namespace {

constexpr int kRunsPerDevice = 100;

std::string numbered(const char* prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// A finished session of `deviceCount` devices that each ran the same samples, with timings and drifts that vary
// by device and sample.
KessalJson fleetPayload(int deviceCount) {
    KessalJson devices = KessalJson::array();
    for (int d = 0; d < deviceCount; ++d) {
        KessalJson runs = KessalJson::array();
        for (int s = 0; s < kRunsPerDevice; ++s) {
            const double cpu = 5.0 + (s * 37 % 200) / 10.0 + d;
            const double drift = ((s + d) % 5) * 1.19e-7;
            runs.push_back({{"sample_id", numbered("s", s)},
                            {"sample_name", numbered("Sample ", s)},
                            {"cpu_ms", cpu},
                            {"gpu_ms", cpu / (3.0 + d % 4)},
                            {"gpu_available", true},
                            {"agreement", drift <= 1e-6},
                            {"max_drift_cpu_gpu", drift},
                            {"drift_mae", drift / 3},
                            {"drift_elements", 64},
                            {"drift_above_epsilon", drift > 1.1920928955078125e-7},
                            {"drift_first_diff_idx", drift > 0 ? s % 64 : -1},
                            {"output_len", 64},
                            {"output_sha256_cpu", numbered("c", s)},
                            {"output_sha256_gpu", numbered("g", s)}});
        }
        devices.push_back({{"device_id", numbered("dev-", d)},
                           {"device_name", numbered("Bench device ", d)},
                           {"os", d % 2 == 0 ? "linux" : "windows"},
                           {"arch", "x86_64"},
                           {"os_version", "6.1"},
                           {"cpu_model", "Bench CPU 8-core"},
                           {"gpu_name", "Bench GPU"},
                           {"gpu_vendor", "Bench"},
                           {"gpu_backend", "vulkan"},
                           {"ram_bytes", 17179869184LL},
                           {"model_ram_bytes", 9437184},
                           {"entity_bytes", 3145728},
                           {"webgpu_init_ms", 30.0 + d},
                           {"state", "complete"},
                           {"started_at", "2026-12-15T20:41:07.120Z"},
                           {"runs", runs}});
    }
    return {{"project", {{"business_name", "Bench Labs"}, {"entity_file", "bench.entity"}, {"entity_bytes", 3145728}}},
            {"devices", devices},
            {"generated_at", "2026-12-15T20:45:02.417Z"}};
}

// Starts a new peak of the resident size (Linux: "5" to clear_refs resets VmHWM to the current size).
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident size in MB since the last reset, 0 where the platform does not tell.
double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

void BM_ReportPdf(benchmark::State& state) {
    resetPeakResident();
    const int deviceCount = static_cast<int>(state.range(0));
    const KessalJson payload = fleetPayload(deviceCount);
    const ReportTheme& theme = benchPdfTheme();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = buildBenchReportDocument(payload, theme, QString()).toPdf();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    const double runs = static_cast<double>(deviceCount) * kRunsPerDevice;
    state.counters["runs"] = runs;
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["runs/s"] = benchmark::Counter(runs, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakResidentMb();
}
BENCHMARK(BM_ReportPdf)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
