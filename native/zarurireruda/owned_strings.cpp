/*
 * Hands out malloc'd copies and records each pointer with its owner, so a release is checked
 * against the record before anything is freed. Engine and control texts share one table but have
 * separate release functions.
 */
#include "zarurireruda/owned_strings.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace zarurireruda {
namespace {

struct OwnedTexts {
    std::unordered_map<char*, TextOwner> live;
    std::size_t badFrees = 0;
};

OwnedTexts& texts(const Held&) {
    static OwnedTexts& all = *new OwnedTexts();
    return all;
}

}  // namespace

char* makeOwnedText(const Held& held, std::string_view bytes, TextOwner owner) {
    auto* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (copy == nullptr) {
        return nullptr;
    }
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) {
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    copy[bytes.size()] = '\0';
    texts(held).live.emplace(copy, owner);
    return copy;
}

void releaseEngineText(const Held& held, char* text) {
    if (text == nullptr) {
        return;
    }
    OwnedTexts& all = texts(held);
    const auto found = all.live.find(text);
    // Unknown and control-owned pointers are counted, not freed. A second release lands here too,
    // as the first erased the record, unless the address has been handed out again.
    if (found == all.live.end() || found->second != TextOwner::Engine) {
        ++all.badFrees;
        return;
    }
    all.live.erase(found);
    std::free(text);
}

bool releaseControlText(const Held& held, char* text) {
    OwnedTexts& all = texts(held);
    const auto found = all.live.find(text);
    if (found == all.live.end() || found->second != TextOwner::Control) {
        return false;
    }
    all.live.erase(found);
    std::free(text);
    return true;
}

std::size_t liveEngineTexts(const Held& held) {
    std::size_t count = 0;
    for (const auto& [text, owner] : texts(held).live) {
        count += owner == TextOwner::Engine ? 1 : 0;
    }
    return count;
}

std::size_t badFrees(const Held& held) {
    return texts(held).badFrees;
}

void resetOwnedTextCounters(const Held& held) {
    // Live texts keep their records, so they can still be released after a reset.
    texts(held).badFrees = 0;
}

}  // namespace zarurireruda
