/*
 * Turns the parsed JSON of a status reply or a project list into plain value structs. Both entry
 * points check the outer kind first, then read member by member through json_member and the two
 * local helpers, so a bad member costs only its own default and the rest of the reply still
 * counts. The results hold copies of what they take from the reply, so the reply may be dropped
 * afterwards.
 */
#include "infer_report/telemetry_status.h"

#include <string>

#include "base/json_member.h"

namespace telemetry_status {
namespace {

// The fallback steps in only when textAt gives nothing; an empty text that textAt does return is
// kept as it is.
QString text(const KessalJson& object, const char* key, const QString& fallback = {}) {
    return json_member::textAt(object, key).value_or(fallback);
}

// The member when it is an array of objects, its other items left out; else an empty array.
KessalJson objects(const KessalJson& object, const char* key) {
    // Filled with copies and returned by value, so a caller can loop over the call directly: the
    // temporary lives until the loop ends.
    KessalJson list = KessalJson::array();
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) {
        return list;
    }
    for (const KessalJson& item : *found) {
        if (item.is_object()) {
            list.push_back(item);
        }
    }
    return list;
}

}  // namespace

// The check comes first because project stays null until a reply brings an object, and the helper
// looks up members of an object.
QString Status::projectText(const char* key) const {
    return hasProject() ? text(project, key) : QString();
}

Status statusFromJson(const KessalJson& reply) {
    Status status;
    if (!reply.is_object()) {
        // The lookups below, find among them, are meant for an object, so another kind leaves here
        // with each field at its initial value.
        return status;
    }
    status.error = json_member::textAt(reply, "error");
    if (const KessalJson* project = json_member::objectAt(reply, "project")) {
        status.project = *project;
    }
    status.activeProjectId = text(reply, "active_project_id");
    status.samplesCount = json_member::int64At(reply, "samples_count", json_member::IntRule::Truncate).value_or(0);
    status.hosting = json_member::boolAt(reply, "hosting").value_or(false);
    status.running = json_member::boolAt(reply, "running").value_or(false);
    status.progress = json_member::doubleAt(reply, "progress").value_or(0.0);
    status.detail = json_member::textAt(reply, "detail");
    if (const auto found = reply.find("local_ips"); found != reply.end() && found->is_array()) {
        for (const KessalJson& ip : *found) {
            if (ip.is_string()) {
                status.localIps << QString::fromStdString(ip.get<std::string>());
            }
        }
    }
    status.port = json_member::int32At(reply, "port", json_member::IntRule::Truncate).value_or(kDefaultPort);
    // The field's own initial value is passed as the fallback, which keeps the default text in the
    // struct alone; device_name below works the same way.
    status.role = text(reply, "role", status.role);
    status.scanning = json_member::boolAt(reply, "scanning").value_or(false);
    status.scanProgress = json_member::doubleAt(reply, "scan_progress").value_or(0.0);
    status.scanDetail = text(reply, "scan_detail");
    for (const KessalJson& peer : objects(reply, "scan_peers")) {
        status.scanPeers.push_back(
            ScanPeer{text(peer, "ip"), text(peer, "device", QStringLiteral("Host")), text(peer, "title"),
                     json_member::int32At(peer, "port", json_member::IntRule::Truncate).value_or(kDefaultPort)});
    }
    status.hostAddr = text(reply, "host_addr");
    status.deviceName = text(reply, "device_name", status.deviceName);
    for (const KessalJson& worker : objects(reply, "connected_workers")) {
        // Presence decides, not content: an empty remote_addr that textAt returns still wins over
        // device_id.
        const std::optional<QString> address = json_member::textAt(worker, "remote_addr");
        status.connectedWorkers.push_back(Worker{text(worker, "device_name", QStringLiteral("Worker")),
                                                 address ? *address : text(worker, "device_id")});
    }
    status.devices = objects(reply, "devices");
    return status;
}

std::vector<ProjectEntry> projectsFromJson(const KessalJson& reply) {
    std::vector<ProjectEntry> projects;
    if (!reply.is_array()) {
        return projects;
    }
    for (const KessalJson& entry : reply) {
        if (!entry.is_object()) {
            continue;
        }
        // Read once because it also stands in for a missing title. An entry without an id is still
        // listed, with both texts empty if the title is missing too.
        const QString id = text(entry, "id");
        projects.push_back(ProjectEntry{id, text(entry, "title", id), text(entry, "state")});
    }
    return projects;
}

}  // namespace telemetry_status
