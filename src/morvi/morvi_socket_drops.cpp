/*
 * Reads the drop count out of the memory counters the kernel reports for a socket.
 */
#include "morvi/morvi_socket_drops.h"

#if defined(Q_OS_LINUX)
#include <array>

#include <linux/sock_diag.h>
#include <sys/socket.h>
#endif

std::optional<std::uint32_t> morviSocketDrops(qintptr descriptor) {
#if defined(Q_OS_LINUX) && defined(SO_MEMINFO)
    std::array<std::uint32_t, SK_MEMINFO_VARS> info{};
    socklen_t length = sizeof(info);
    // The kernel writes back how many bytes it filled; an answer too short to reach the drops
    // entry counts as a failure, not as zero drops.
    if (descriptor < 0 || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_MEMINFO, info.data(), &length) != 0 ||
        length < (SK_MEMINFO_DROPS + 1) * sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    return info[SK_MEMINFO_DROPS];
#else
    Q_UNUSED(descriptor);
    return std::nullopt;
#endif
}
