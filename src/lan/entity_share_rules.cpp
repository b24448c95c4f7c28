/*
 * Converts JSON about shared models, peers and connections into plain structs, and those structs
 * into the lines shown to the user. The functions hold no state, so each result depends on the
 * arguments alone. Status reading is lenient: missing fields get defaults. Reading a connect
 * result is stricter: it throws when the reply is not a JSON object and drops models whose id
 * fails the check. Texts for display go through shown_text in many places, while ids and addresses
 * for further use stay raw.
 */
#include "lan/entity_share_rules.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/number_text.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/qt_text.h"
#include "base/shown_text.h"
#include "models/ai_task_record.h"

namespace {

// Takes 64 bits so that a large number can be tested before it is narrowed. Port 0 is refused.
bool isPort(std::int64_t value) {
    return value >= 1 && value <= 65535;
}

// Accepts ASCII digits only, so "+80" and " 80" fail. Five digits at most keeps the value within
// 99999, which toInt() can hold; "65536" passes the length test but fails the range test.
std::optional<std::int32_t> portText(const QString& digits) {
    if (digits.isEmpty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int value = digits.toInt();
    return isPort(value) ? std::optional<std::int32_t>(value) : std::nullopt;
}

// One segment of a model id: ASCII letters, digits, dot, underscore and hyphen. "." and ".."
// consist of permitted characters but mean directories in a path, so they are refused by name.
bool isSafeIdPart(const QString& part) {
    if (part.isEmpty() || part == "." || part == "..") {
        return false;
    }
    return std::all_of(part.begin(), part.end(), [](QChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

}  // namespace

namespace entity_share {

ShareModel shareModelFromJson(const KessalJson& model) {
    ShareModel row;
    row.repoId = toQString(json_member::stringAt(model, "repo_id").value_or(std::string()));
    row.title = toQString(json_member::stringAt(model, "title").value_or(std::string()));
    row.dtype = toQString(json_member::stringAt(model, "dtype").value_or("Q4"));
    // Stays empty when the size is missing, which formatBytes() shows as a dash instead of a zero
    // size.
    row.bytes = json_member::doubleAt(model, "bytes");
    return row;
}

// Falls back to the id, so an untitled model still has something to be recognised by.
QString modelTitle(const ShareModel& model) {
    return shown_text::name(model.title.isEmpty() ? model.repoId : model.title);
}

QString modelSubtitle(const ShareModel& model) {
    return shown_text::name(model.dtype) + QStringLiteral(" · ") + formatBytes(model.bytes);
}

SharePeer sharePeerFromJson(const KessalJson& peer) {
    SharePeer row;
    row.ip = toQString(json_member::stringAt(peer, "ip").value_or(std::string()));
    row.device = toQString(json_member::stringAt(peer, "device").value_or("device"));
    row.port = json_member::int32At(peer, "port", json_member::IntRule::Truncate).value_or(kDefaultPort);
    return row;
}

// The raw ip and port, for use as an address; peerLine() is the variant for display.
QString peerAddress(const SharePeer& peer) {
    return peer.ip + ':' + QString::number(peer.port);
}

QString peerTitle(const SharePeer& peer) {
    return shown_text::name(peer.device);
}

QString peerLine(const SharePeer& peer) {
    return shown_text::name(peer.ip) + ':' + QString::number(peer.port);
}

// A status that is not an object gives a default ShareStatus, not an error. Lists are read only
// when they really are arrays.
ShareStatus shareStatusFromJson(const KessalJson& status) {
    ShareStatus read;
    if (!status.is_object()) {
        return read;
    }
    read.serving = json_member::boolAt(status, "serving").value_or(false);
    read.port = json_member::int32At(status, "port", json_member::IntRule::Truncate).value_or(kDefaultPort);
    if (const auto ips = status.find("local_ips"); ips != status.end() && ips->is_array()) {
        for (const KessalJson& ip : *ips) {
            // Other element types are skipped, since get_ref<const std::string&>() throws on
            // anything but a string.
            if (ip.is_string()) {
                read.localIps << toQString(ip.get_ref<const std::string&>());
            }
        }
    }
    read.localLoading = json_member::boolAt(status, "local_loading").value_or(false);
    if (const auto local = status.find("local_entities"); local != status.end() && local->is_array()) {
        // Set even when the array is empty, so callers can tell "no local models" from "the list
        // has not been sent".
        read.localListed = true;
        for (const KessalJson& model : *local) {
            read.localModels.push_back(shareModelFromJson(model));
        }
    }
    read.scanning = json_member::boolAt(status, "scanning").value_or(false);
    read.scanDetail = json_member::textAt(status, "scan_detail");
    read.scanProgress = json_member::doubleAt(status, "scan_progress");
    if (const auto peers = status.find("peers"); peers != status.end() && peers->is_array()) {
        for (const KessalJson& peer : *peers) {
            read.peers.push_back(sharePeerFromJson(peer));
        }
    }
    return read;
}

// Models without an id are left out, so this list can be shorter than localModels.
QStringList localIds(const ShareStatus& status) {
    QStringList ids;
    for (const ShareModel& model : status.localModels) {
        if (!model.repoId.isEmpty()) {
            ids << model.repoId;
        }
    }
    return ids;
}

// Allows "name" or "owner/name". "a/b/c" has too many parts, while "", "/x" and "x/" each yield an
// empty part, which isSafeIdPart() refuses.
bool isSafeModelId(const QString& repoId) {
    const QStringList parts = repoId.split('/');
    return parts.size() <= 2 && std::all_of(parts.begin(), parts.end(), isSafeIdPart);
}

// Splits typed text into a host and an optional port. "[::1]:8080" gives "::1" and 8080, and
// "box:8080" gives "box" and 8080. "box:99999" gives "box" without a port, so a bad port looks the
// same as none.
HostPort splitHostPort(const QString& text) {
    const QString trimmed = text.trimmed();
    // Brackets mark where an IPv6 address ends, so a colon after them can only introduce the port.
    // Without a closing bracket the text falls through to the rules below.
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        if (close > 0) {
            const QString rest = trimmed.mid(close + 1);
            return {trimmed.mid(1, close - 1), rest.startsWith(':') ? portText(rest.mid(1)) : std::nullopt};
        }
    }
    // No colon means a bare host; several mean an unbracketed IPv6 address such as "fe80::1",
    // whose last group must not be taken for a port.
    if (trimmed.count(':') != 1) {
        return {trimmed, std::nullopt};
    }
    const qsizetype colon = trimmed.indexOf(':');
    return {trimmed.left(colon), portText(trimmed.mid(colon + 1))};
}

// Throws std::runtime_error when the reply is not JSON or not an object. A missing or non-array
// catalog is no error and leaves the catalog empty.
ConnectResult readConnectResult(const std::string& resultText, std::int32_t currentPort) {
    const KessalJson result = kessal_json::parseOrDiscarded(resultText);
    if (result.is_discarded()) {
        throw std::runtime_error("The device's reply is not JSON");
    }
    if (!result.is_object()) {
        throw std::runtime_error("The device's reply is not a JSON object");
    }
    ConnectResult read;
    if (const auto catalog = result.find("catalog"); catalog != result.end() && catalog->is_array()) {
        for (const KessalJson& model : *catalog) {
            ShareModel row = shareModelFromJson(model);
            // Ids come from the other device, so entries that fail the check are dropped here and
            // the rest of the catalog is kept.
            if (isSafeModelId(row.repoId)) {
                read.catalog.push_back(std::move(row));
            }
        }
    }
    const std::optional<std::int64_t> port = json_member::int64At(result, "port", json_member::IntRule::Truncate);
    // The range is tested on the 64-bit value before the cast. A reply with 70000, or without a
    // port, keeps currentPort.
    read.port = port && isPort(*port) ? static_cast<std::int32_t>(*port) : currentPort;
    return read;
}

QString formatBytes(std::optional<double> bytes) {
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives the dash along with zero and negative sizes.
    if (!bytes || !(*bytes > 0)) {
        return QStringLiteral("—");
    }
    return QString::fromStdString(byteSizeText(*bytes));
}

DownloadProgress downloadProgress(const AITaskRecord& task) {
    DownloadProgress progress;
    // NaN and infinities count as 0, because lround() has no meaningful result for them. A
    // progress of 0.426 becomes 42.6, shown as 43%.
    const double clamped = std::isfinite(task.progress) ? std::clamp(task.progress, 0.0, 1.0) : 0.0;
    progress.percent = QString::number(static_cast<int>(std::lround(clamped * 100))) + '%';
    // Byte counts are preferred; the file count stands in when the total size is unknown. With
    // neither, the amount stays empty.
    if (task.bytesTotal >= 1) {
        progress.amount = formatBytes(static_cast<double>(task.bytesDone)) + QStringLiteral(" / ") +
                          formatBytes(static_cast<double>(task.bytesTotal));
    } else if (task.fileTotal > 0) {
        progress.amount = QStringLiteral("file ") + QString::number(task.fileIndex) + QStringLiteral(" / ") +
                          QString::number(task.fileTotal);
    }
    // The fraction stays unset until progress exceeds zero, so "not started or unknown" differs
    // from a measured value.
    if (task.progress > 0) {
        progress.fraction = clamped;
    }
    progress.detail = task.detail.empty() ? QStringLiteral("Downloading…") : toQString(task.detail);
    return progress;
}

QString portLine(std::int32_t port) {
    return QStringLiteral("Port ") + QString::number(port) +
           QStringLiteral(" · TCP chunked transfer · standalone .entity only");
}

QString serveSubtitle(const ShareStatus& status) {
    if (!status.serving) {
        return QStringLiteral("Off until enabled");
    }
    const QString where =
        status.localIps.isEmpty() ? QStringLiteral("this device") : shown_text::label(status.localIps.join(", "));
    return QStringLiteral("Listening — ") + where + ':' + QString::number(status.port);
}

// Compares counts, not ids, so offeredCount must cover only models that are still in the local
// list.
QString offerToggleLabel(int offeredCount, int localCount) {
    return offeredCount == localCount ? QStringLiteral("Deselect all") : QStringLiteral("Select all");
}

// The scan's own detail is used only while scanning, so a detail left in the status afterwards
// does not replace the button's label.
QString scanLabel(const ShareStatus& status) {
    if (!status.scanning) {
        return QStringLiteral("Scan network (x.x.x.1–254)");
    }
    return status.scanDetail ? shown_text::label(*status.scanDetail) : QStringLiteral("Scanning LAN…");
}

QString remoteHeading(const std::optional<QString>& host, std::int32_t port) {
    return QStringLiteral("Remote (") + shown_text::name(host.value_or(QString())) + ':' + QString::number(port) + ')';
}

// The fallback covers the time before the task has reported any detail.
QString connectingText(const AITaskRecord& task) {
    return task.detail.empty() ? QStringLiteral("Connecting…") : toQString(task.detail);
}

}  // namespace entity_share
