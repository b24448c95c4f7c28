/*
 * Turns the engine's mesh record into a ZarnikMeshStatus. It starts from the struct's defaults and
 * fills each member from its own key, so a bad value costs only that member. The helpers differ in
 * what they accept: nonEmptyText takes strings alone, shownAsText turns other values into text,
 * and integerAt takes numbers. The two peer lists go through objectEntries, which drops entries of
 * another kind without leaving a gap.
 */
#include "lan/zarnik_mesh_status.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

std::optional<QString> nonEmptyText(const KessalJson& object, const char* key) {
    const KessalJson* value = json_member::at(object, key);
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(value->get<std::string>());
}

// Any JSON value as text: a string as it is, anything else as its JSON.
std::optional<QString> shownAsText(const KessalJson& object, const char* key) {
    const KessalJson* value = json_member::at(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // A string must not go through dump(), which would put quotes around it. This way the number
    // 17483 and the string "17483" both give the text 17483. A JSON null would be dumped as the
    // word null, so null counts as none only because at() gives nullptr for it.
    const std::string text = value->is_string() ? value->get<std::string>() : value->dump();
    return text.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(text));
}

// None means a missing key or a value that is not a number, and only then does the caller's
// default apply: a port sent as text falls back to kDefaultPort. A number that toInt32 gives no
// value for becomes 0 instead.
std::optional<int> integerAt(const KessalJson& object, const char* key) {
    const KessalJson* value = json_member::at(object, key);
    return value != nullptr && value->is_number()
               ? std::optional<int>(json_member::toInt32(*value, json_member::IntRule::Truncate).value_or(0))
               : std::nullopt;
}

// The object entries of a list member; none for a member of another kind.
std::vector<const KessalJson*> objectEntries(const KessalJson& object, const char* key) {
    std::vector<const KessalJson*> entries;
    const KessalJson* list = json_member::at(object, key);
    if (list == nullptr || !list->is_array()) {
        return entries;
    }
    for (const KessalJson& entry : *list) {
        if (entry.is_object()) {
            // The pointers lead into the caller's JSON, so they hold only while that record lives
            // unchanged. fromJson uses them up before it returns.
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
    status.hosting = json_member::boolAt(record, "hosting").value_or(false);
    status.connected = json_member::boolAt(record, "connected").value_or(false);
    status.peerCount = integerAt(record, "peer_count").value_or(0);
    status.port = integerAt(record, "port").value_or(kDefaultPort);
    // Unlike a peer's device, an empty string is kept here. Only a missing or non-text value
    // leaves the default name.
    if (const KessalJson* device = json_member::at(record, "device"); device != nullptr && device->is_string()) {
        status.device = QString::fromStdString(device->get<std::string>());
    }
    if (const KessalJson* ips = json_member::at(record, "local_ips"); ips != nullptr && ips->is_array()) {
        for (const KessalJson& ip : *ips) {
            if (ip.is_string()) {
                status.localIps.push_back(QString::fromStdString(ip.get<std::string>()));
            }
        }
    }
    status.autoRelay = json_member::boolAt(record, "auto_relay").value_or(false);
    status.scanning = json_member::boolAt(record, "scanning").value_or(false);
    // Not limited to 0..1 here; scanFraction() decides what counts as progress.
    status.scanProgress = json_member::doubleAt(record, "scan_progress").value_or(0.0);
    status.scanDetail = QString::fromStdString(json_member::stringAt(record, "scan_detail").value_or(std::string()));
    for (const KessalJson* entry : objectEntries(record, "scan_peers")) {
        status.scanPeers.push_back(
            {nonEmptyText(*entry, "device"), nonEmptyText(*entry, "ip"), integerAt(*entry, "port")});
    }
    for (const KessalJson* entry : objectEntries(record, "peers")) {
        // The values fill ZarnikLinkedPeer in the order its fields are declared. All five have the
        // same type, so two swapped ones would still compile. A peer without a single usable key
        // is still added, and peerCount, read from its own key, is not compared with this list.
        status.peers.push_back({nonEmptyText(*entry, "emoji_name"), nonEmptyText(*entry, "device"),
                                shownAsText(*entry, "remote_host"), shownAsText(*entry, "remote_port"),
                                shownAsText(*entry, "lane")});
    }
    return status;
}
