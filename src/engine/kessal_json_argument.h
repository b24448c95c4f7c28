#pragma once

#include <string>

#include "base/kessal_json_fwd.h"

// The text of a JSON argument for the engine, compact. Throws KessalEncodeError when the value holds text that is
// not UTF-8.
std::string encodeJsonArgument(const KessalJson& value);
