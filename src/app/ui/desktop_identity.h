#pragma once

// What the desktop knows the application by: its name and display name (the window class is the name), the
// desktop entry "zozizadivo.desktop" (a Wayland compositor's app id) and the window icon, the packaged logo.
namespace desktop_identity {

inline constexpr const char* kDesktopFileName = "zozizadivo";
inline constexpr const char* kIconAsset = "assets/logo.png";

// Call right after the application object is made, before any window.
void apply();

}  // namespace desktop_identity
