// The lenient JSON readers over every value of a JSON document: the document itself and, for an object, each
// member by key.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "fuzz_check.h"

namespace {

using zz_fuzz::Json;

constexpr std::int64_t kFallback = 0x5A5A;

// The int32 reading is the int64 reading clamped; a double reading agrees with the integer ones.
void checkValue(const Json& value) {
    const std::int64_t wide = json_read::toInt64(value, kFallback);
    const std::int32_t narrow = json_read::toInt32(value, static_cast<std::int32_t>(kFallback));
    const double real = json_read::toDouble(value, static_cast<double>(kFallback));
    if (!value.is_number()) {
        ZZ_FUZZ_CHECK(wide == kFallback && narrow == kFallback && real == static_cast<double>(kFallback));
        return;
    }
    ZZ_FUZZ_CHECK(narrow == std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
    ZZ_FUZZ_CHECK(!std::isnan(real));
    if (value.is_number_float()) {
        ZZ_FUZZ_CHECK(real == value.get<double>());
        constexpr double twoPow63 = 9223372036854775808.0;
        const double truncated = std::trunc(real);
        if (truncated >= twoPow63) {
            ZZ_FUZZ_CHECK(wide == std::numeric_limits<std::int64_t>::max());
        } else if (truncated <= -twoPow63) {
            ZZ_FUZZ_CHECK(wide == std::numeric_limits<std::int64_t>::min());
        } else {
            ZZ_FUZZ_CHECK(wide == static_cast<std::int64_t>(truncated));
        }
    } else if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        ZZ_FUZZ_CHECK(wide == (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                   ? std::numeric_limits<std::int64_t>::max()
                                   : static_cast<std::int64_t>(number)));
    } else {
        ZZ_FUZZ_CHECK(wide == value.get<std::int64_t>());
    }
}

// A member read by key gives what reading the member's value gives; the kind checks hold exactly.
void checkMember(const Json& object, const std::string& key, const Json& member) {
    ZZ_FUZZ_CHECK(json_read::int64At(object, key, kFallback) == json_read::toInt64(member, kFallback));
    ZZ_FUZZ_CHECK(json_read::int32At(object, key, 7) == json_read::toInt32(member, 7));
    ZZ_FUZZ_CHECK(json_read::doubleAt(object, key, 0.5) == json_read::toDouble(member, 0.5));
    ZZ_FUZZ_CHECK(json_read::boolAt(object, key, true) == (member.is_boolean() ? member.get<bool>() : true));
    ZZ_FUZZ_CHECK(json_read::stringAt(object, key, "-") == (member.is_string() ? member.get<std::string>() : "-"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json document = zz_fuzz::parse(data, size);
    if (document.is_discarded()) {
        return 0;
    }
    checkValue(document);
    // Keyed readers on anything but an object give their fallbacks.
    if (!document.is_object()) {
        ZZ_FUZZ_CHECK(json_read::int64At(document, "0", kFallback) == kFallback);
        ZZ_FUZZ_CHECK(json_read::stringAt(document, "0", "-") == "-");
    }
    for (const auto& [key, member] : document.items()) {
        checkValue(member);
        if (document.is_object()) {
            checkMember(document, key, member);
        }
    }
    // A key that is not there gives the fallbacks.
    const std::string absent = "\x01missing";
    if (!document.contains(absent)) {
        ZZ_FUZZ_CHECK(json_read::int32At(document, absent, -3) == -3);
        ZZ_FUZZ_CHECK(json_read::boolAt(document, absent, true));
    }
    return 0;
}
