#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zarurireruda {

// The fleet-wide figures of the telemetry aggregate over its device records: each device's mean timings, the
// fastest-versus-slowest comparison of one timing, and the check that every device gave the same outputs.

// The record with "avg_cpu_ms", "avg_gpu_ms" (GPU runs only) and "speedup" of its runs; unchanged without runs.
nlohmann::ordered_json withMeanTimings(const nlohmann::ordered_json& device);

// {metric, device_count, fastest_device_name, fastest_ms, fastest_gpu_name, slowest_device_name, slowest_ms,
// slowest_gpu_name, slowdown_ratio, spread_ms} over the devices whose `key` is above 0; {} when none is.
nlohmann::ordered_json perfCompare(const nlohmann::ordered_json& devices, const std::string& metric, const char* key);

// {cross_device_ready, all_cpu_cross_agree, all_gpu_cross_agree, cross_device_samples}: ready with two or more
// devices that have runs; per sample id (ascending) the run count, whether the CPU outputs (length and digest)
// and the GPU digests match, and the names of the devices that differ from the first.
nlohmann::ordered_json crossDeviceFields(const nlohmann::ordered_json& devices);

}  // namespace zarurireruda
