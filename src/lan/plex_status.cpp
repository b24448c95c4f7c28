/*
 * Reads the engine's status JSON into a plain record through small typed readers that answer with
 * a fallback instead of throwing on a wrong kind. fromJson() starts from a default record and
 * overwrites member by member, so one malformed value does not cost the rest. The kind is checked
 * before get<>(), which throws on a mismatch.
 */
#include "lan/plex_status.h"

#include <string>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace plex_status_read {

QString text(const KessalJson& object, const char* key, const QString& fallback = {}) {
    const KessalJson* value = json_member::at(object, key);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : fallback;
}

// A value of any kind as text: a string as it stands, anything else as JSON.
std::optional<QString> shownAsText(const KessalJson& object, const char* key) {
    const KessalJson* value = json_member::at(object, key);
    if (!value) {
        return std::nullopt;
    }
    // A number 3 becomes "3" and true becomes "true", while a string is taken without the quotes
    // that dump() would add.
    return QString::fromStdString(value->is_string() ? value->get<std::string>() : value->dump());
}

// None means that the member is missing or not a number, and lets the caller pick its default. A
// number that toInt32() cannot convert gives 0 instead, so for such a port the result is 0 and not
// kDefaultPort.
std::optional<std::int32_t> integer(const KessalJson& object, const char* key) {
    const KessalJson* value = json_member::at(object, key);
    return value && value->is_number()
               ? std::optional(json_member::toInt32(*value, json_member::IntRule::Truncate).value_or(0))
               : std::nullopt;
}

bool flag(const KessalJson& object, const char* key) {
    const KessalJson* value = json_member::at(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The objects of a list member; none when the member is not a list.
std::vector<const KessalJson*> objects(const KessalJson& object, const char* key) {
    // The pointers refer into the given JSON, so they must not outlive it; fromJson() uses them up
    // inside its loops.
    std::vector<const KessalJson*> found;
    const KessalJson* list = json_member::at(object, key);
    if (list && list->is_array()) {
        for (const KessalJson& entry : *list) {
            if (entry.is_object()) {
                found.push_back(&entry);
            }
        }
    }
    return found;
}

}  // namespace plex_status_read

PlexStatus PlexStatus::fromJson(const KessalJson& status) {
    using namespace plex_status_read;
    PlexStatus record;
    if (!status.is_object()) {
        return record;
    }
    record.hosting = flag(status, "hosting");
    record.connected = flag(status, "connected");
    // Has to be read before the scan hits, which fall back to this port when they carry none of
    // their own.
    record.port = integer(status, "port").value_or(kDefaultPort);
    if (const KessalJson* ips = json_member::at(status, "local_ips"); ips && ips->is_array()) {
        for (const KessalJson& ip : *ips) {
            if (ip.is_string()) {
                record.localIps.push_back(QString::fromStdString(ip.get<std::string>()));
            }
        }
    }
    record.scanning = flag(status, "scanning");
    record.scanProgress = json_member::doubleAt(status, "scan_progress").value_or(0.0);
    record.scanDetail = text(status, "scan_detail");
    for (const KessalJson* hit : objects(status, "scan_hits")) {
        PlexScanHit entry;
        entry.ip = shownAsText(*hit, "ip").value_or(QString());
        entry.port = integer(*hit, "port").value_or(record.port);
        // The fallback is the entry's own initial value, which keeps the default words in the
        // struct alone. A hit without a device stays "host", and one without slots_free stays "?".
        entry.device = shownAsText(*hit, "device").value_or(entry.device);
        entry.repoId = shownAsText(*hit, "repo_id").value_or(QString());
        entry.backend = shownAsText(*hit, "backend").value_or(QString());
        entry.slotsFree = shownAsText(*hit, "slots_free").value_or(entry.slotsFree);
        record.scanHits.push_back(std::move(entry));
    }
    record.remoteHost = shownAsText(status, "remote_host").value_or(QString());
    // Unlike remote_host, this takes a string only: a number here leaves "model" in place.
    record.remoteRepo = text(status, "remote_repo", record.remoteRepo);
    record.remoteBackend = text(status, "remote_backend");
    record.repoId = shownAsText(status, "repo_id").value_or(QString());
    // Assigned only for a string, so that none stays distinct from an empty word.
    if (const KessalJson* backend = json_member::at(status, "backend"); backend && backend->is_string()) {
        record.backend = QString::fromStdString(backend->get<std::string>());
    }
    record.slotsUsed = integer(status, "slots_used").value_or(0);
    // Stays optional, unlike slotsUsed, so that a reported 0 can be told from no report at all.
    record.slotsMax = integer(status, "slots_max");
    for (const KessalJson* client : objects(status, "clients")) {
        PlexClient entry;
        entry.device = shownAsText(*client, "device").value_or(entry.device);
        entry.slotId = shownAsText(*client, "slot_id").value_or(QString());
        record.clients.push_back(std::move(entry));
    }
    record.streamSeq = json_member::int64At(status, "stream_seq", json_member::IntRule::Truncate).value_or(0);
    record.streamText = text(status, "stream_text");
    record.streamDone = flag(status, "stream_done");
    record.streamActive = flag(status, "stream_active");
    return record;
}

QString plexBackendWord(AIInferenceBackend backend) {
    switch (backend) {
        case AIInferenceBackend::gpu:
            return QStringLiteral("gpu");
        case AIInferenceBackend::cpuSimd:
            return QStringLiteral("cpu_simd");
        // Leaves the switch for the shared return below, which also gives a value outside the
        // enumerators a defined answer, "cpu".
        case AIInferenceBackend::cpuTiled:
            break;
    }
    return QStringLiteral("cpu");
}
