#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The LAN that the four LAN services see, inside the process: no sockets. It holds one simulated device,
// sim-desk, that serves models, hosts a mesh channel, a multiplex host and a telemetry bench; scans find it
// after kScanMs of simulated time. The control switch {"lan": "off"} takes the network away: no device, no
// local address; only the loopback address of this process stays.

inline constexpr const char* kSimDeviceIp = "192.0.2.42";
inline constexpr const char* kSimDeviceName = "sim-desk";
inline constexpr const char* kLocalIp = "192.0.2.23";
inline constexpr const char* kLoopbackIp = "127.0.0.1";
// This device as peers see it.
inline constexpr const char* kLocalDeviceName = "standin-pc";

inline constexpr int32_t kModelSharingPort = 17482;
inline constexpr int32_t kMeshPort = 17483;
inline constexpr int32_t kTelemetryPort = 17484;
inline constexpr int32_t kMultiplexPort = 17485;

inline constexpr double kScanMs = 2000.0;
inline constexpr const char* kConnectionRefused = "Connection refused";

bool lanOn(const Held&);
void setLanOn(const Held&, bool on);

// This device's LAN addresses: [kLocalIp], or [] while the LAN is off.
nlohmann::ordered_json localIpsJson(const Held&);

// Where a connection to host:port of a service (its port) ends up.
enum class LanPeer {
    SimDevice,    // sim-desk, which runs every service
    ThisProcess,  // loopback or our own address while this process hosts the service
    Nobody,       // refused
};
LanPeer resolvePeer(const Held&, const std::string& host, int32_t port, int32_t servicePort, bool hostingHere);

// A LAN scan of one service, timed lazily from the clock: it runs for kScanMs (scaled) after its start and then
// holds its finding until the next start.
class LanScan {
public:
    // Starts a scan unless one runs; a finished scan's finding is dropped.
    void start(const Held&);
    bool running() const;
    // Whether the last scan has finished and found the simulated device.
    bool foundSimDevice() const;
    double progress() const;
    // "Scanning 192.0.2.x…" while running, then what was found; "" before the first scan.
    std::string detail() const;

private:
    std::optional<double> m_startMs;
    double m_durationMs = 0.0;
    bool m_lanOn = true;  // the LAN as the scan saw it when it began
};

// Control reset.
void resetLan(const Held&);

}  // namespace zarurireruda
