#pragma once

#include <nlohmann/json_fwd.hpp>

// The JSON value of the engine boundary, stores and files (ordered, so written files keep their key order).
// Headers that only name the type include this one; code that reads or builds values includes kessal_json.h.
using KessalJson = nlohmann::ordered_json;
