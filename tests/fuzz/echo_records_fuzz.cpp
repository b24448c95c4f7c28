// The strict echo records (poll, party slot, trait, codex entry) decoded from the engine's object reply and from
// every value nested in it: a record decodes or throws KessalTypeError, and what decodes survives a write.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/kessal_error.h"
#include "echo/echo_poll.h"
#include "echo/echo_trait.h"
#include "engine/kessal_reply.h"
#include "fuzz_check.h"

namespace {

using zz_fuzz::Json;

// Only KessalTypeError counts as a refusal and becomes nullopt; any other exception escapes and
// ends the run as a finding. Callers name Record themselves, since it can't be deduced from the
// callable.
template <typename Record, typename Decode>
std::optional<Record> decoded(Decode decode) {
    try {
        return decode();
    } catch (const KessalTypeError&) {
        return std::nullopt;
    }
}

void checkTrait(const EchoTrait& trait) {
    ZZ_FUZZ_CHECK(EchoTrait::fromJson(zz_fuzz::reread(trait.toJson())) == trait);
    // The stored key must already be in normalized form, so normalizing it again changes nothing.
    ZZ_FUZZ_CHECK(EchoTrait::normalizeTraitKey(trait.key()) == trait.key());
    const std::int64_t dex = trait.dexNumber();
    ZZ_FUZZ_CHECK(dex >= 1 && dex <= 9999);
    // Having no persona is fine, but an id of 0 or below fails.
    if (const std::optional<std::int64_t> persona = trait.emojiPersonaId()) {
        ZZ_FUZZ_CHECK(*persona > 0);
    }
}

void checkSlot(const EchoLoadoutSlot& slot) {
    ZZ_FUZZ_CHECK(EchoTrait::normalizeTraitKey(slot.traitKey) == slot.traitKey);
    // One-way rule: a slot with a key must be assigned, while an assigned slot may still have an
    // empty key.
    ZZ_FUZZ_CHECK(slot.traitKey.empty() || slot.assigned);
    if (slot.trait) {
        checkTrait(*slot.trait);
    }
}

void checkRecords(const Json& value) {
    if (const auto trait = decoded<EchoTrait>([&] { return EchoTrait::fromJson(value); })) {
        checkTrait(*trait);
    }
    if (const auto entry = decoded<EchoCodexEntry>([&] { return EchoCodexEntry::fromJson(value); })) {
        ZZ_FUZZ_CHECK(EchoCodexEntry::fromJson(zz_fuzz::reread(entry->toJson())) == *entry);
    }
    if (const auto slot = decoded<EchoLoadoutSlot>([&] { return EchoLoadoutSlot::fromJson(value); })) {
        checkSlot(*slot);
    }
    // The poll itself is not written and reread; only the slots and pending trait inside it are
    // checked.
    if (const auto poll = decoded<EchoPoll>([&] { return EchoPoll::fromJson(value); })) {
        for (std::size_t i = 0; i < poll->loadout.size(); ++i) {
            checkSlot(poll->loadout[i]);
        }
        if (poll->pendingTrait) {
            checkTrait(*poll->pendingTrait);
        }
    }
    // Raw input strings reach the normalizer here without passing a decoder, so a second pass must
    // leave the first result as it is.
    if (value.is_string()) {
        const std::string once = EchoTrait::normalizeTraitKey(value.get<std::string>());
        ZZ_FUZZ_CHECK(EchoTrait::normalizeTraitKey(once) == once);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json reply;
    try {
        reply = kessal_reply::objectReply(zz_fuzz::text(data, size));
    } catch (const KessalError&) {
        // A reply such as [{...}] is refused as an object but parses here, so its elements still
        // reach the decoders.
        reply = zz_fuzz::parse(data, size);  // still decode the records from JSON of another kind
    }
    if (!reply.is_discarded()) {
        // Depth 8 means the root and up to eight levels below it, which bounds the recursion on
        // deeply nested input.
        zz_fuzz::forEachNested(reply, 8, checkRecords);
    }
    return 0;
}
