/*
 * Answers what the services would see on a network, using one on/off switch and the clock instead
 * of sockets. Peer lookups read the switch at each call, while a scan copies it at its start and
 * then derives its progress and finding from elapsed time, so no timer or thread is needed.
 */
#include "zarurireruda/virtual_lan.h"

#include <algorithm>
#include <cmath>

#include "zarurireruda/clock.h"

namespace zarurireruda {
namespace {

constexpr int kSubnetHosts = 254;

struct Lan {
    bool on = true;
};

Lan& lan(const Held&) {
    static Lan& state = *new Lan();
    return state;
}

}  // namespace

bool lanOn(const Held& held) {
    return lan(held).on;
}

void setLanOn(const Held& held, bool on) {
    lan(held).on = on;
}

nlohmann::ordered_json localIpsJson(const Held& held) {
    nlohmann::ordered_json ips = nlohmann::ordered_json::array();
    if (lanOn(held)) {
        ips.push_back(kLocalIp);
    }
    return ips;
}

LanPeer resolvePeer(const Held& held, const std::string& host, int32_t port, int32_t servicePort, bool hostingHere) {
    if (port != servicePort) {
        return LanPeer::Nobody;
    }
    if (host == kSimDeviceIp) {
        return lanOn(held) ? LanPeer::SimDevice : LanPeer::Nobody;
    }
    // Loopback works even with the LAN off; the LAN address needs it on. Both also need the
    // service to be hosted here.
    const bool ownAddress = host == kLoopbackIp || (host == kLocalIp && lanOn(held));
    return ownAddress && hostingHere ? LanPeer::ThisProcess : LanPeer::Nobody;
}

void LanScan::start(const Held& held) {
    if (running()) {
        return;
    }
    m_startMs = clockMs();
    m_durationMs = scaledMs(kScanMs);
    // Switching the LAN later does not change the finding of this scan.
    m_lanOn = lanOn(held);
}

bool LanScan::running() const {
    return m_startMs && clockMs() - *m_startMs < m_durationMs;
}

bool LanScan::foundSimDevice() const {
    return m_startMs && !running() && m_lanOn;
}

double LanScan::progress() const {
    if (!m_startMs) {
        return 0.0;
    }
    // Avoids dividing by zero when the scaled duration is 0; such a scan is finished at once.
    if (m_durationMs <= 0.0) {
        return 1.0;
    }
    return std::clamp((clockMs() - *m_startMs) / m_durationMs, 0.0, 1.0);
}

std::string LanScan::detail() const {
    if (!m_startMs) {
        return std::string();
    }
    if (running()) {
        // Half way, 0.5 * 254 gives 127. The lower bound shows 1 rather than 0 at the start.
        const int probed = std::clamp(static_cast<int>(std::floor(progress() * kSubnetHosts)), 1, kSubnetHosts);
        return "Scanning 192.0.2.x\u2026 (" + std::to_string(probed) + "/" + std::to_string(kSubnetHosts) + ")";
    }
    return foundSimDevice() ? std::string("Found 1 device") : std::string("No devices found");
}

void resetLan(const Held& held) {
    lan(held) = Lan{};
}

}  // namespace zarurireruda
