#include "engine/kessal_json.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace kessal_json {

KessalJson parse(std::string_view text) {
    return KessalJson::parse(text);
}

KessalJson parseOrDiscarded(std::string_view text) {
    return KessalJson::parse(text, nullptr, /*allow_exceptions=*/false);
}

KessalJson parseOrDiscarded(const QByteArray& bytes) {
    return parseOrDiscarded(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kessal_json
