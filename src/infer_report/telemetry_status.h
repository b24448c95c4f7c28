#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/kessal_json.h"

// The telemetry service's status reply and project list as the telemetry page reads them. Lenient: a missing or
// null key, or a value of another kind, takes the default; the flags count only when they hold JSON true.
// Every text here may come from a peer and is shown as plain text.
namespace telemetry_status {

inline constexpr std::int32_t kDefaultPort = 17484;

// A host found by a LAN scan.
struct ScanPeer {
    QString ip;
    QString device = QStringLiteral("Host");
    QString title;
    std::int32_t port = kDefaultPort;
};

// A worker joined to this host.
struct Worker {
    QString deviceName = QStringLiteral("Worker");
    // "remote_addr", else "device_id", else empty.
    QString address;
};

struct Status {
    std::optional<QString> error;
    // The open project object; null when missing or not an object.
    KessalJson project;
    QString activeProjectId;
    std::int64_t samplesCount = 0;
    bool hosting = false;
    bool running = false;
    double progress = 0.0;
    std::optional<QString> detail;
    QStringList localIps;
    std::int32_t port = kDefaultPort;
    QString role = QStringLiteral("idle");
    bool scanning = false;
    double scanProgress = 0.0;
    QString scanDetail;
    std::vector<ScanPeer> scanPeers;
    QString hostAddr;
    QString deviceName = QStringLiteral("This device");
    std::vector<Worker> connectedWorkers;
    // The device records (objects only), in the reply's order.
    KessalJson devices = KessalJson::array();

    bool hasProject() const { return project.is_object(); }
    bool hasActiveProject() const { return !activeProjectId.isEmpty(); }
    // The open project's text field; empty without a project or the field.
    QString projectText(const char* key) const;
};

// An absent reply, null or anything but an object gives the defaults.
Status statusFromJson(const KessalJson& reply);

// One entry of the project list.
struct ProjectEntry {
    QString id;
    QString title;  // the id when missing
    QString state;
};
// Anything that is not an array gives an empty list; entries that are not objects are skipped.
std::vector<ProjectEntry> projectsFromJson(const KessalJson& reply);

}  // namespace telemetry_status
