#pragma once

// The LAN links that take any device without pairing say so in this one line while they are open.
inline constexpr const char* kLanNoPairingNotice = "Any device on this network can join — there is no pairing.";
