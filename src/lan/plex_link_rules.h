#pragma once

#include <optional>

#include <QString>

#include "lan/plex_status.h"

// What the Doze Link sheet shows and whom it joins, as rules over the multiplex status.
namespace plex_link {

inline constexpr const char* kHostingTitle = "You are hosting";
inline constexpr const char* kHostingLine = "Use the Doze tab to manage slots — clients can join this device.";
inline constexpr const char* kNoHostError = "Enter an IP address";

// Joined to a host wins over hosting; otherwise the join form.
enum class PlexLinkBlock { connected, hosting, joinForm };
PlexLinkBlock blockFor(const PlexStatus& status);

// "Join a LAN multiplex host — shared model, isolated KV per chat (TCP :<port>)."
QString headerLine(const PlexStatus& status);
// "<remote host> · <remote repo> · <remote backend>".
QString connectedLine(const PlexStatus& status);

// "Scanning…" while a scan runs (the button is then disabled), else "Find on LAN".
QString scanButtonText(const PlexStatus& status);

// The scan's bar: shown while scanning, indeterminate while the progress is 0 or less.
struct ScanBar {
    bool shown = false;
    bool indeterminate = false;
    double progress = 0.0;
};
ScanBar scanBar(const PlexStatus& status);

struct HitCard {
    QString title;
    QString subtitle;
};
// The device; "<ip>:<port> · <repo> · <backend> · <slots free> slots free".
HitCard hitCard(const PlexScanHit& hit);

// "This device: " and the addresses joined with ", "; empty without addresses.
QString thisDeviceLine(const PlexStatus& status);
// The scan's own line under its bar.
QString scanDetailText(const PlexStatus& status);

struct JoinTarget {
    QString host;
    std::int32_t port = PlexStatus::kDefaultPort;
};
// The host is the given one, or the field's text trimmed; the port the given one, or 17485. None for an empty
// host.
std::optional<JoinTarget> joinTarget(const std::optional<QString>& host, std::optional<std::int32_t> port,
                                     const QString& fieldText);

}  // namespace plex_link
