#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/kessal_json_fwd.h"

struct AITaskRecord;

// What the model sync page reads from the engine's model-sync status, task record and a peer's catalog, and the
// texts it shows for them. Everything here is lenient: a missing key or a value of another kind takes the default.
namespace entity_share {

inline constexpr std::int32_t kDefaultPort = 17482;

// One .entity model, local or offered by a peer.
struct ShareModel {
    QString repoId;               // "" when missing
    QString title;                // may be empty
    QString dtype = "Q4";         // "Q4" when missing
    std::optional<double> bytes;  // none when missing or not a number
};
ShareModel shareModelFromJson(const KessalJson& model);
// The title, or the repo id when the title is empty.
QString modelTitle(const ShareModel& model);
// The dtype, " · " and the size.
QString modelSubtitle(const ShareModel& model);

// A serving device found by a scan.
struct SharePeer {
    QString ip;                        // "" when missing
    QString device = "device";         // "device" when missing
    std::int32_t port = kDefaultPort;  // 17482 when missing
};
SharePeer sharePeerFromJson(const KessalJson& peer);
// The IP, ":" and the port.
QString peerAddress(const SharePeer& peer);
// The device and the address as a peer's row shows them.
QString peerTitle(const SharePeer& peer);
QString peerLine(const SharePeer& peer);

// The model-sync status as the page reads it.
struct ShareStatus {
    bool serving = false;
    std::int32_t port = kDefaultPort;
    QStringList localIps;
    bool localLoading = false;
    // "local_entities" was an array: only then does the offer follow the local models.
    bool localListed = false;
    std::vector<ShareModel> localModels;
    bool scanning = false;
    std::optional<QString> scanDetail;
    std::optional<double> scanProgress;
    std::vector<SharePeer> peers;
};
ShareStatus shareStatusFromJson(const KessalJson& status);
// The non-empty repo ids of the local models, in their order.
QStringList localIds(const ShareStatus& status);

// A peer's id is one repository id, "owner/name" or "name", of letters, digits, ".", "_" and "-", with no empty,
// "." or ".." part: nothing else may become a path under the models folder.
bool isSafeModelId(const QString& repoId);

// "host", "host:port", "[v6]" or "[v6]:port"; a bare IPv6 address (more than one ":") keeps all its colons. The
// port is kept only when it is a number from 1 to 65535.
struct HostPort {
    QString host;
    std::optional<std::int32_t> port;
};
HostPort splitHostPort(const QString& text);

// The result text of a finished catalog fetch: the peer's models (those whose id is not safe are dropped) and
// the port it reports ("port" missing or not a port: `currentPort`). Throws std::runtime_error (with the reason)
// when the text is not a JSON object.
struct ConnectResult {
    std::vector<ShareModel> catalog;
    std::int32_t port = kDefaultPort;
};
ConnectResult readConnectResult(const std::string& resultText, std::int32_t currentPort);

// "—" for none or at most 0; else B, KB, MB or GB by up to three divisions by 1024, with one decimal once divided.
QString formatBytes(std::optional<double> bytes);

// The download panel over the task record.
struct DownloadProgress {
    QString percent;                 // "0%".."100%"
    QString amount;                  // bytes done / total, or "file i / n", or ""
    std::optional<double> fraction;  // none: an indeterminate bar
    QString detail;                  // the task's detail or "Downloading…"
};
DownloadProgress downloadProgress(const AITaskRecord& task);

// ---- Texts of the two tabs ----

QString portLine(std::int32_t port);
QString serveSubtitle(const ShareStatus& status);
// "Deselect all" when every local model is offered, else "Select all".
QString offerToggleLabel(int offeredCount, int localCount);
QString scanLabel(const ShareStatus& status);
// "Remote (" host ":" port ")".
QString remoteHeading(const std::optional<QString>& host, std::int32_t port);
// The connect bar's text: the task's detail or "Connecting…".
QString connectingText(const AITaskRecord& task);

}  // namespace entity_share
