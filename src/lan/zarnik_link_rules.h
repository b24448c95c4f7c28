#pragma once

#include <optional>

#include <QString>

#include "lan/zarnik_mesh_status.h"

// What the Zarnik Link sheet shows of a mesh status, and where its joins go. Every name the engine or a peer gives
// is cut to a name's length, every line made of them to a label's (shown_text.h).
namespace zarnik_link {

inline constexpr int kJoinPort = 17483;

// "Link chats over LAN — … Port <port>."
QString introText(const ZarnikMeshStatus& status);
// The LAN addresses joined by ", "; none when there are none.
std::optional<QString> localIpsText(const ZarnikMeshStatus& status);
// "open · :<port>" while hosting; none otherwise.
std::optional<QString> channelText(const ZarnikMeshStatus& status);
// "<n> peer(s) linked" while hosting, else "Others can join your IP on port <port>".
QString hostSwitchText(const ZarnikMeshStatus& status);
// The mesh takes any device of the LAN, so the sheet says so while the channel is open.
bool showsNoPairingNotice(const ZarnikMeshStatus& status);
// "Scanning…" while a scan runs, else "Scan LAN".
QString scanButtonText(const ZarnikMeshStatus& status);
// The scan's progress as a part 0..1; none (an indeterminate bar) at 0 or less.
std::optional<double> scanFraction(const ZarnikMeshStatus& status);

// A found channel: titled by its device or "zarnik", with its address and its port or the record's.
QString scanPeerTitle(const ZarnikScanPeer& peer);
QString scanPeerAddress(const ZarnikScanPeer& peer, const ZarnikMeshStatus& status);

// This device's name, and the scan's status line.
QString deviceNameText(const ZarnikMeshStatus& status);
QString scanDetailText(const ZarnikMeshStatus& status);

// "Linked peers (<n>)".
QString linkedPeersTitle(const ZarnikMeshStatus& status);
// A linked peer: titled by its emoji name, else its device, else "peer"; under it the device, "host:port" (the
// record's port when the peer names none) and the lane it has, joined by " · ".
QString linkedPeerTitle(const ZarnikLinkedPeer& peer);
QString linkedPeerDetail(const ZarnikLinkedPeer& peer, const ZarnikMeshStatus& status);

// Where a join goes: the given host, else the field's text trimmed; the given port, else kJoinPort. An empty host
// gives none (the sheet then asks for an address).
struct JoinTarget {
    QString host;
    int port = kJoinPort;
};
std::optional<JoinTarget> joinTarget(const std::optional<QString>& host, std::optional<int> port,
                                     const QString& fieldText);

// The error line for a join without an address.
QString missingAddressError();

}  // namespace zarnik_link
