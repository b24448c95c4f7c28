/*
 * Serializes a JSON value to compact text for an engine call and turns the JSON library's
 * exceptions into KessalEncodeError.
 */
#include "engine/kessal_json_argument.h"

#include "base/kessal_json.h"

#include "base/kessal_error.h"

std::string encodeJsonArgument(const KessalJson& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        throw KessalEncodeError(std::string("JSON argument not sent: ") + error.what());
    }
}
