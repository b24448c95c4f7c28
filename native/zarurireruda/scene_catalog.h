#pragma once

#include <string>

namespace zarurireruda {

// The built-in scenes 1..29 as a JSON array of {"index", "title", "kind"}: kind "go" for the demos built
// into the engine (1..3), "json" for the scenes of the packaged scene files.
std::string sceneCatalogJson();

}  // namespace zarurireruda
