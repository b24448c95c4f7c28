#pragma once

#include <string>

// The measuring tool tessivar's folder: "tessivar" in the user's home folder.
std::string morviTessivarFolder();

// The two lines the feed page copies: a change of folder into `folder` (quoted for a POSIX shell), then the tool's
// CPU script with the layer-event switch on; no final line feed.
std::string morviRunCommand(const std::string& folder);
