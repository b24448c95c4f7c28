#pragma once

// The one line the LAN screens show while anyone on the network may join this device's service.
inline constexpr const char* kLanNoPairingNotice = "Any device on this network can join — there is no pairing.";
