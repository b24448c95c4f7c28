#pragma once

#include <cstdint>
#include <optional>

#include <QtGlobal>

// How many datagrams the kernel has dropped on a socket so far (its receive buffer was full), where the platform
// tells it: Linux answers through SO_MEMINFO. Elsewhere, or when the query fails, nullopt: nothing is counted.
// The kernel's counter is 32 bits wide and wraps.
std::optional<std::uint32_t> morviSocketDrops(qintptr descriptor);
