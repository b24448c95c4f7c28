#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The projects of the telemetry service, each a folder <storage root>/infer_report/<id>/ with project.json
// {id, title, state, business_name, sweep, entity_file, entity_kind, entity_bytes, model_arch, samples},
// the imported model.entity and the results.json of its last run. One project is open at a time.
//
// The calls that return a status give 0, or -1 after setting the global last error.

// Project ids name folders: one name of [A-Za-z0-9_-], at most 64 characters.
bool isSafeProjectId(std::string_view id);

// {"id", "title"} of the new project; {} after setting the error (no storage root, a failed write).
nlohmann::ordered_json createProject(const Held&, const std::string& title, const std::string& businessName,
                                     bool sweep);
// [{id, title, state}] in id order; [] without a storage root.
nlohmann::ordered_json listProjects(const Held&);
int32_t openProject(const Held&, const std::string& id);
// Deletes the folder; the open project is closed when it is the one deleted.
int32_t deleteProject(const Held&, const std::string& id);
int32_t importEntity(const Held&, const std::string& path);
int32_t importSamples(const Held&, const std::string& path);

// The open project without its samples (as the status and the aggregate show it); none when none is open.
std::optional<nlohmann::ordered_json> openProjectJson(const Held&);
// The open project's samples; [] when none is open.
nlohmann::ordered_json openProjectSamples(const Held&);
// Sets the open project's state and writes it.
void setOpenProjectState(const Held&, const std::string& state);
// The device records of the open project's last run ([] when it has none), and their write.
nlohmann::ordered_json openProjectResults(const Held&);
void saveOpenProjectResults(const Held&, const nlohmann::ordered_json& devices);

// Closes the open project (control reset); the files stay.
void resetTelemetryProjects(const Held&);

}  // namespace zarurireruda
