#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Drives the stand-in engine library through its control exports, resolved in the same library instance the
// binding loads (KessalLibrary::defaultPath()). Throws std::runtime_error when the library or an export is
// missing.
namespace standin {

// ZzStandinControl: 0 when applied, -1 for a malformed request (the engine's global last error says why).
int control(const std::string& json);
// ZzStandinStats: live_owned_strings, bad_frees, gpu_conflicts, max_gpu_holders, running_handles, held_keys,
// warnings, calls {export: count}.
nlohmann::json stats();
// ZzStandinCallLog: the recent calls [{ms, thread, export, args, result}], oldest first.
nlohmann::json callLog();
// {"reset": true}: drops engines, overrides, counters, logs and held keys.
void reset();
// The export names of the call log in order.
std::vector<std::string> calledExports();
// How often the export was called since the last reset (from stats()).
int callCount(const std::string& exportName);

}  // namespace standin
