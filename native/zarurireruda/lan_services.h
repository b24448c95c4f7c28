#pragma once

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// Each LAN service back to its start (control reset); files on disk stay.
void resetModelSharing(const Held&);
void resetMeshLink(const Held&);
void resetMultiplex(const Held&);
void resetTelemetry(const Held&);

}  // namespace zarurireruda
