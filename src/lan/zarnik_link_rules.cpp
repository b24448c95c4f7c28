/*
 * Turns the mesh status and its peers into the texts and visibility choices of the sheet, without
 * keeping state. An empty optional means that there is nothing to show. Strings taken from the
 * status or a peer pass through shown_text before display, whereas joinTarget() returns the host
 * as given, since it is used to connect.
 */
#include "lan/zarnik_link_rules.h"

#include <algorithm>

#include <QStringList>

#include "base/shown_text.h"

namespace zarnik_link {

QString introText(const ZarnikMeshStatus& status) {
    return QStringLiteral(
               "Link chats over LAN — emojis on different devices can talk to each other. Host a channel or join by "
               "IP. Port %1.")
        .arg(status.port);
}

std::optional<QString> localIpsText(const ZarnikMeshStatus& status) {
    if (status.localIps.isEmpty()) {
        return std::nullopt;
    }
    return shown_text::label(status.localIps.join(QStringLiteral(", ")));
}

std::optional<QString> channelText(const ZarnikMeshStatus& status) {
    if (!status.hosting) {
        return std::nullopt;
    }
    return QStringLiteral("open · :%1").arg(status.port);
}

QString hostSwitchText(const ZarnikMeshStatus& status) {
    return status.hosting ? QStringLiteral("%1 peer(s) linked").arg(status.peerCount)
                          : QStringLiteral("Others can join your IP on port %1").arg(status.port);
}

bool showsNoPairingNotice(const ZarnikMeshStatus& status) {
    return status.hosting;
}

QString scanButtonText(const ZarnikMeshStatus& status) {
    return status.scanning ? QStringLiteral("Scanning…") : QStringLiteral("Scan LAN");
}

std::optional<double> scanFraction(const ZarnikMeshStatus& status) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // Progress above 1 is cut, so 1.2 gives 1.0.
    if (!(status.scanProgress > 0.0)) {
        return std::nullopt;
    }
    return std::min(status.scanProgress, 1.0);
}

QString scanPeerTitle(const ZarnikScanPeer& peer) {
    return shown_text::name(peer.device.value_or(QStringLiteral("zarnik")));
}

QString scanPeerAddress(const ZarnikScanPeer& peer, const ZarnikMeshStatus& status) {
    // A peer without a port is shown with this device's own port; without an ip the text starts at
    // the colon.
    return shown_text::label(peer.ip.value_or(QString()) + u':' + QString::number(peer.port.value_or(status.port)));
}

QString linkedPeersTitle(const ZarnikMeshStatus& status) {
    return QStringLiteral("Linked peers (%1)").arg(status.peerCount);
}

QString linkedPeerTitle(const ZarnikLinkedPeer& peer) {
    // The emoji's name wins over the device's, and the fixed word is used when both are absent. A
    // name that is present but empty still counts.
    return shown_text::name(peer.emojiName.value_or(peer.device.value_or(QStringLiteral("peer"))));
}

QString linkedPeerDetail(const ZarnikLinkedPeer& peer, const ZarnikMeshStatus& status) {
    QStringList parts;
    if (peer.device) {
        parts.push_back(shown_text::name(*peer.device));
    }
    if (peer.remoteHost) {
        // The remote port is text, so the fallback number is converted. A port without a host is
        // left out.
        parts.push_back(shown_text::name(*peer.remoteHost) + u':' +
                        shown_text::name(peer.remotePort.value_or(QString::number(status.port))));
    }
    if (peer.lane) {
        parts.push_back(shown_text::name(*peer.lane));
    }
    // Joining the collected parts leaves no stray separators for missing ones; with no parts the
    // result is empty.
    return parts.join(QStringLiteral(" · "));
}

std::optional<JoinTarget> joinTarget(const std::optional<QString>& host, std::optional<int> port,
                                     const QString& fieldText) {
    // A given host replaces the typed text even when it is empty, in which case there is no
    // target. Just the typed text is trimmed.
    const QString chosen = host ? *host : fieldText.trimmed();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return JoinTarget{chosen, port.value_or(kJoinPort)};
}

QString deviceNameText(const ZarnikMeshStatus& status) {
    return shown_text::name(status.device);
}

QString scanDetailText(const ZarnikMeshStatus& status) {
    return shown_text::label(status.scanDetail);
}

QString missingAddressError() {
    return QStringLiteral("Enter an IP address");
}

}  // namespace zarnik_link
