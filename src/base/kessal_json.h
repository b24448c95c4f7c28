#pragma once

#include <string_view>

#include <QByteArray>

#include <nlohmann/json.hpp>

#include "base/kessal_json_fwd.h"

// The value's member functions (dump, access, comparison, …) are compiled once, in kessal_json.cpp; every other
// file only calls them.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace kessal_json {

// The JSON text as a value; throws KessalJson::parse_error when it is not JSON.
KessalJson parse(std::string_view text);
// The JSON text as a value, or a discarded value (is_discarded()) when it is not JSON; never throws.
KessalJson parseOrDiscarded(std::string_view text);
// The bytes (a file's content) as JSON text, likewise.
KessalJson parseOrDiscarded(const QByteArray& bytes);

}  // namespace kessal_json
