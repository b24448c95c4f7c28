// The engine reply decoders over arbitrary reply bytes: the C-string forms see the bytes up to the first NUL,
// the JSON forms the whole reply.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/kessal_error.h"
#include "engine/kessal_reply.h"
#include "fuzz_check.h"

namespace {

using zz_fuzz::Json;

bool isStrictUtf8(const std::string& text) {
    try {
        kessal_reply::decodeStrictUtf8(text.c_str());
        return true;
    } catch (const KessalDecodeError&) {
        return false;
    }
}

void checkCStrings(const std::string& bytes) {
    const std::string untilNul(bytes.c_str());
    const bool strict = isStrictUtf8(bytes);
    if (strict) {
        ZZ_FUZZ_CHECK(kessal_reply::decodeStrictUtf8(bytes.c_str()) == untilNul);
    }
    // The JSON library's own UTF-8 check is a second opinion on the same rules.
    bool jsonAccepts = true;
    try {
        static_cast<void>(Json(untilNul).dump());
    } catch (const Json::type_error&) {
        jsonAccepts = false;
    }
    ZZ_FUZZ_CHECK(strict == jsonAccepts);

    const std::string lenient = kessal_reply::readCString(bytes.c_str());
    ZZ_FUZZ_CHECK(isStrictUtf8(lenient));
    ZZ_FUZZ_CHECK(lenient.find('\0') == std::string::npos);
    if (untilNul.size() <= kessal_reply::kCStringCap) {
        ZZ_FUZZ_CHECK(strict == (lenient == untilNul));
    } else {
        ZZ_FUZZ_CHECK(lenient.size() <= 3 * kessal_reply::kCStringCap);
    }
}

// Each row read that is not an object throws; a wide array is checked at its first and last rows only, so that
// one input stays within the run's time-out.
void checkRows(const KessalRows& rows) {
    constexpr std::size_t kEdgeRows = 256;
    ZZ_FUZZ_CHECK(rows.json().is_array());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == kEdgeRows && rows.size() > 2 * kEdgeRows) {
            i = rows.size() - kEdgeRows;
        }
        bool isObject = true;
        try {
            static_cast<void>(rows.at(i));
        } catch (const KessalTypeError&) {
            isObject = false;
        }
        ZZ_FUZZ_CHECK(isObject == rows.json()[i].is_object());
    }
    bool pastEnd = false;
    try {
        static_cast<void>(rows.at(rows.size()));
    } catch (const std::out_of_range&) {
        pastEnd = true;
    }
    ZZ_FUZZ_CHECK(pastEnd);
    // What the rows hold decodes again to the same rows.
    ZZ_FUZZ_CHECK(kessal_reply::arrayReply(rows.json().dump()).json() == rows.json());
}

// 0 when the form decoded, 1 for KessalDecodeError, 2 for KessalTypeError.
template <typename Decode>
int outcome(Decode decode) {
    try {
        decode();
        return 0;
    } catch (const KessalDecodeError&) {
        return 1;
    } catch (const KessalTypeError&) {
        return 2;
    }
}

void checkJsonReplies(const std::string& bytes) {
    const std::optional<std::string> reply = bytes;

    Json object;
    const int objectOutcome = outcome([&] { object = kessal_reply::objectReply(reply); });
    if (objectOutcome == 0) {
        ZZ_FUZZ_CHECK(object.is_object());
        ZZ_FUZZ_CHECK(kessal_reply::objectReply(object.dump()) == object);
    }

    // The poll form never throws and agrees with the object form wherever that one gives an object.
    const Json fallback = {{"fallback", true}};
    const Json poll = kessal_reply::pollReply(reply, fallback);
    if (objectOutcome != 0) {
        ZZ_FUZZ_CHECK(poll == fallback);
    } else if (object.empty()) {
        ZZ_FUZZ_CHECK(poll == fallback || poll == object);  // JSON null or {}
    } else {
        ZZ_FUZZ_CHECK(poll == object);
    }

    // The drain form fails exactly where the object form fails; null becomes the empty drain at the cursor.
    constexpr std::int32_t cursor = 41;
    Json drain;
    ZZ_FUZZ_CHECK(outcome([&] { drain = kessal_reply::drainReply(reply, cursor); }) == objectOutcome);
    if (objectOutcome == 0) {
        const Json emptyDrain = {{"events", Json::array()}, {"last_seq", cursor}};
        ZZ_FUZZ_CHECK(drain == object || (object.empty() && drain == emptyDrain));
    }

    // The array form rejects exactly the replies that are not JSON.
    KessalRows rows;
    const int rowsOutcome = outcome([&] { rows = kessal_reply::arrayReply(reply); });
    ZZ_FUZZ_CHECK(rowsOutcome == 0 || rowsOutcome == 1);
    ZZ_FUZZ_CHECK((rowsOutcome == 1) == (objectOutcome == 1));
    if (rowsOutcome == 0) {
        checkRows(rows);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zz_fuzz::text(data, size);
    checkCStrings(bytes);
    checkJsonReplies(bytes);
    return 0;
}
