#pragma once

#include <cstddef>
#include <cstdint>

#include <QHostAddress>

// Where the feed's socket listens. The feed comes from this machine, so the socket binds the loopback address
// and takes datagrams from loopback senders only; ZZ_MORVI_LISTEN=lan in the environment binds every IPv4
// address and takes datagrams from any sender.
enum class MorviListenScope : std::uint8_t { loopback = 0, lan = 1 };

// Why the socket could not be bound.
enum class MorviBindFailure : std::uint8_t {
    none = 0,
    // Another socket holds the address and port.
    portInUse = 1,
    other = 2,
};

struct MorviListenConfig {
    static constexpr std::uint16_t kDefaultPort = 17481;
    // Datagrams read and not yet folded are held up to this many bytes; a burst beyond it is counted as dropped.
    static constexpr std::size_t kDefaultQueueBytes = 64 * 1024 * 1024;

    MorviListenScope scope = MorviListenScope::loopback;
    // 0 binds a free port (tests).
    std::uint16_t port = kDefaultPort;
    std::size_t queueBytes = kDefaultQueueBytes;

    // The scope from ZZ_MORVI_LISTEN ("lan" opens it; anything else or unset keeps loopback), on the default port.
    static MorviListenConfig fromEnvironment();
    // The address the socket binds.
    QHostAddress bindAddress() const;
    // Whether a datagram from `sender` is taken.
    bool acceptsSender(const QHostAddress& sender) const;
};
