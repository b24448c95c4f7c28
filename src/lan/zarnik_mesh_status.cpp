#include "lan/zarnik_mesh_status.h"

#include "engine/json_read.h"
#include "engine/kessal_json.h"

namespace {

const KessalJson* member(const KessalJson& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<QString> nonEmptyText(const KessalJson& object, const char* key) {
    const KessalJson* value = member(object, key);
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(value->get<std::string>());
}

// Any JSON value as text: a string as it is, anything else as its JSON.
std::optional<QString> shownAsText(const KessalJson& object, const char* key) {
    const KessalJson* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string text = value->is_string() ? value->get<std::string>() : value->dump();
    return text.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(text));
}

std::optional<int> integerAt(const KessalJson& object, const char* key) {
    const KessalJson* value = member(object, key);
    return value != nullptr && value->is_number() ? std::optional<int>(json_read::toInt32(*value)) : std::nullopt;
}

// The object entries of a list member; none for a member of another kind.
std::vector<const KessalJson*> objectEntries(const KessalJson& object, const char* key) {
    std::vector<const KessalJson*> entries;
    const KessalJson* list = member(object, key);
    if (list == nullptr || !list->is_array()) {
        return entries;
    }
    for (const KessalJson& entry : *list) {
        if (entry.is_object()) {
            entries.push_back(&entry);
        }
    }
    return entries;
}

}  // namespace

ZarnikMeshStatus ZarnikMeshStatus::fromJson(const KessalJson& record) {
    ZarnikMeshStatus status;
    if (!record.is_object()) {
        return status;
    }
    status.hosting = json_read::boolAt(record, "hosting");
    status.connected = json_read::boolAt(record, "connected");
    status.peerCount = integerAt(record, "peer_count").value_or(0);
    status.port = integerAt(record, "port").value_or(kDefaultPort);
    if (const KessalJson* device = member(record, "device"); device != nullptr && device->is_string()) {
        status.device = QString::fromStdString(device->get<std::string>());
    }
    if (const KessalJson* ips = member(record, "local_ips"); ips != nullptr && ips->is_array()) {
        for (const KessalJson& ip : *ips) {
            if (ip.is_string()) {
                status.localIps.push_back(QString::fromStdString(ip.get<std::string>()));
            }
        }
    }
    status.autoRelay = json_read::boolAt(record, "auto_relay");
    status.scanning = json_read::boolAt(record, "scanning");
    status.scanProgress = json_read::doubleAt(record, "scan_progress");
    status.scanDetail = QString::fromStdString(json_read::stringAt(record, "scan_detail"));
    for (const KessalJson* entry : objectEntries(record, "scan_peers")) {
        status.scanPeers.push_back(
            {nonEmptyText(*entry, "device"), nonEmptyText(*entry, "ip"), integerAt(*entry, "port")});
    }
    for (const KessalJson* entry : objectEntries(record, "peers")) {
        status.peers.push_back({nonEmptyText(*entry, "emoji_name"), nonEmptyText(*entry, "device"),
                                shownAsText(*entry, "remote_host"), shownAsText(*entry, "remote_port"),
                                shownAsText(*entry, "lane")});
    }
    return status;
}
