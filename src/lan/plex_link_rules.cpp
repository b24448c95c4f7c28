/*
 * Pure functions that turn a PlexStatus into the sheet's choices and texts, and the user's input
 * into a join target. They keep no state, so an answer depends on the arguments alone. Names,
 * addresses and details reported in the status pass through shown_text before display, while
 * joinTarget() hands the host on without it, because that string goes to a join call and not to a
 * label.
 */
#include "lan/plex_link_rules.h"

#include <algorithm>

#include "base/shown_text.h"

namespace plex_link {

PlexLinkBlock blockFor(const PlexStatus& status) {
    if (status.connected) {
        return PlexLinkBlock::connected;
    }
    return status.hosting ? PlexLinkBlock::hosting : PlexLinkBlock::joinForm;
}

QString headerLine(const PlexStatus& status) {
    return QStringLiteral("Join a LAN multiplex host — shared model, isolated KV per chat (TCP :%1).").arg(status.port);
}

QString connectedLine(const PlexStatus& status) {
    return shown_text::name(status.remoteHost) + QStringLiteral(" · ") + shown_text::name(status.remoteRepo) +
           QStringLiteral(" · ") + shown_text::name(status.remoteBackend);
}

QString scanButtonText(const PlexStatus& status) {
    return status.scanning ? QStringLiteral("Scanning…") : QStringLiteral("Find on LAN");
}

ScanBar scanBar(const PlexStatus& status) {
    if (!status.scanning) {
        return {};
    }
    // The negated comparison makes a NaN progress count as indeterminate too. 0.0 gives {true,
    // true, 0.0}, 0.4 gives {true, false, 0.4}, and 1.7 is capped to 1.0.
    const bool indeterminate = !(status.scanProgress > 0.0);
    return {true, indeterminate, indeterminate ? 0.0 : std::min(status.scanProgress, 1.0)};
}

HitCard hitCard(const PlexScanHit& hit) {
    return {shown_text::name(hit.device),
            shown_text::name(hit.ip) + QStringLiteral(":") + QString::number(hit.port) + QStringLiteral(" · ") +
                shown_text::name(hit.repoId) + QStringLiteral(" · ") + shown_text::name(hit.backend) +
                QStringLiteral(" · ") + shown_text::name(hit.slotsFree) + QStringLiteral(" slots free")};
}

QString thisDeviceLine(const PlexStatus& status) {
    return status.localIps.isEmpty() ? QString()
                                     : QStringLiteral("This device: ") + shown_text::label(status.localIps.join(", "));
}

QString scanDetailText(const PlexStatus& status) {
    return shown_text::label(status.scanDetail);
}

std::optional<JoinTarget> joinTarget(const std::optional<QString>& host, std::optional<std::int32_t> port,
                                     const QString& fieldText) {
    // A given host wins even when it is empty: it then ends in nullopt and does not fall back to
    // the field.
    const QString chosen = host ? *host : fieldText.trimmed();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return JoinTarget{chosen, port.value_or(PlexStatus::kDefaultPort)};
}

}  // namespace plex_link
