// The JSON member readers over every value of a JSON document: the document itself and, for an object, each
// member by key.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/json_member.h"
#include "base/kessal_error.h"
#include "fuzz_check.h"

namespace {

using json_member::IntRule;
using zz_fuzz::Json;

constexpr IntRule kRules[] = {IntRule::Truncate, IntRule::Round, IntRule::Strict};

// The saturating int64 of a whole double.
std::int64_t saturated(double whole) {
    constexpr double twoPow63 = 9223372036854775808.0;
    if (whole >= twoPow63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (whole <= -twoPow63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(whole);
}

// The int32 reading is the int64 reading clamped; a double reading agrees with the integer ones under each rule.
void checkValue(const Json& value) {
    const std::optional<double> real = json_member::toDouble(value);
    for (const IntRule rule : kRules) {
        const std::optional<std::int64_t> wide = json_member::toInt64(value, rule);
        const std::optional<std::int32_t> narrow = json_member::toInt32(value, rule);
        ZZ_FUZZ_CHECK(wide.has_value() == narrow.has_value());
        if (wide) {
            ZZ_FUZZ_CHECK(*narrow == std::clamp<std::int64_t>(*wide, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
        }
        if (!value.is_number()) {
            ZZ_FUZZ_CHECK(!wide && !real);
            continue;
        }
        ZZ_FUZZ_CHECK(real && !std::isnan(*real));
        if (value.is_number_float()) {
            ZZ_FUZZ_CHECK(*real == value.get<double>());
            if (rule == IntRule::Strict) {
                ZZ_FUZZ_CHECK(!wide);
            } else {
                const double whole = rule == IntRule::Round ? std::round(*real) : std::trunc(*real);
                ZZ_FUZZ_CHECK(wide == saturated(whole));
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
}

// Whether the read throws KessalTypeError; any other error escapes.
template <typename Read>
bool throwsTypeError(const Read& read) {
    try {
        read();
    } catch (const KessalTypeError&) {
        return true;
    }
    return false;
}

// A member read by key gives what reading the member's value gives; the kind checks hold exactly.
void checkMember(const Json& object, const std::string& key, const Json& member) {
    if (member.is_null()) {
        ZZ_FUZZ_CHECK(json_member::at(object, key) == nullptr);
        ZZ_FUZZ_CHECK(!json_member::checkedStringAt(object, key));
        return;
    }
    ZZ_FUZZ_CHECK(json_member::at(object, key) == &member);
    for (const IntRule rule : kRules) {
        ZZ_FUZZ_CHECK(json_member::int64At(object, key, rule) == json_member::toInt64(member, rule));
        ZZ_FUZZ_CHECK(json_member::int32At(object, key, rule) == json_member::toInt32(member, rule));
        const bool wrongKind = rule == IntRule::Strict ? !member.is_number_integer() : !member.is_number();
        ZZ_FUZZ_CHECK(throwsTypeError([&] { json_member::checkedInt64At(object, key, rule); }) == wrongKind);
        if (!wrongKind) {
            ZZ_FUZZ_CHECK(json_member::checkedInt64At(object, key, rule) == json_member::toInt64(member, rule));
        }
    }
    ZZ_FUZZ_CHECK(json_member::doubleAt(object, key) == json_member::toDouble(member));
    ZZ_FUZZ_CHECK(json_member::boolAt(object, key) ==
                  (member.is_boolean() ? std::optional<bool>(member.get<bool>()) : std::nullopt));
    const std::optional<std::string> text = json_member::stringAt(object, key);
    ZZ_FUZZ_CHECK(text == (member.is_string() ? std::optional<std::string>(member.get<std::string>()) : std::nullopt));
    ZZ_FUZZ_CHECK(throwsTypeError([&] { json_member::checkedStringAt(object, key); }) == !member.is_string());
    ZZ_FUZZ_CHECK(throwsTypeError([&] { json_member::checkedDoubleAt(object, key); }) == !member.is_number());
    ZZ_FUZZ_CHECK((json_member::objectAt(object, key) != nullptr) == member.is_object());
    ZZ_FUZZ_CHECK(json_member::listAt(object, key) == (member.is_array() ? member : Json::array()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json document = zz_fuzz::parse(data, size);
    if (document.is_discarded()) {
        return 0;
    }
    checkValue(document);
    // Keyed readers on anything but an object give none.
    if (!document.is_object()) {
        ZZ_FUZZ_CHECK(!json_member::int64At(document, "0", IntRule::Truncate));
        ZZ_FUZZ_CHECK(!json_member::stringAt(document, "0"));
        ZZ_FUZZ_CHECK(!json_member::checkedStringAt(document, "0"));
    }
    // A keyed lookup is linear in an object's members: in a wide object only the first and last members are looked
    // up, so that one input stays within the run's time-out.
    constexpr std::size_t kEdgeMembers = 256;
    std::size_t position = 0;
    for (const auto& [key, member] : document.items()) {
        checkValue(member);
        const bool edge = position < kEdgeMembers || position + kEdgeMembers >= document.size();
        if (document.is_object() && edge) {
            checkMember(document, key, member);
        }
        ++position;
    }
    // A key that is not there gives none.
    const std::string absent = "\x01missing";
    if (!document.contains(absent)) {
        ZZ_FUZZ_CHECK(!json_member::int32At(document, absent, IntRule::Round));
        ZZ_FUZZ_CHECK(!json_member::boolAt(document, absent));
        ZZ_FUZZ_CHECK(!json_member::checkedDoubleAt(document, absent));
    }
    return 0;
}
