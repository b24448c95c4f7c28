/*
 * Keeps the two first-run flags in memory and in a JSON file, and tells from a catalog whether the
 * small model is installed. Reading goes through the base class, which hands the parsed object to
 * fromJson; writing turns both flags back into one object. The setters change memory first, then
 * the file, then the revision, while the readiness test uses no stored state.
 */
#include "onboarding/onboarding_store.h"

#include <optional>

#include "base/kessal_json.h"
#include "engine/kessal_reply.h"

namespace {

// A boolean member; false when missing or null; none for any other kind.
std::optional<bool> flagAt(const nlohmann::ordered_json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return false;
    }
    if (!it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

}  // namespace

OnboardingFlags OnboardingFlags::fromJson(const nlohmann::ordered_json& object, const OnboardingFlags& kept,
                                          bool* damaged) {
    OnboardingFlags flags = kept;
    const std::optional<bool> accepted = flagAt(object, "ai_risk_disclaimer_accepted");
    // Not looked at once the first member has failed: {"ai_risk_disclaimer_accepted": 1,
    // "hatch_intro_seen": true} leaves both flags as they are in kept.
    const std::optional<bool> seen = accepted ? flagAt(object, "hatch_intro_seen") : std::nullopt;
    if (accepted) {
        flags.aiRiskDisclaimerAccepted = *accepted;
    }
    if (seen) {
        flags.hatchIntroSeen = *seen;
    }
    // An unreadable first member leaves seen empty too, so testing seen alone covers both members.
    if (damaged != nullptr) {
        *damaged = !seen;
    }
    return flags;
}

OnboardingFlags OnboardingFlags::fromJson(const nlohmann::ordered_json& object) {
    return fromJson(object, OnboardingFlags());
}

nlohmann::ordered_json OnboardingFlags::toJson() const {
    return {{"ai_risk_disclaimer_accepted", aiRiskDisclaimerAccepted}, {"hatch_intro_seen", hatchIntroSeen}};
}

OnboardingStore::OnboardingStore(QObject* parent) : JsonStore(StoreFile::onboarding, parent) {}

OnboardingStore& OnboardingStore::instance() {
    static OnboardingStore store;
    return store;
}

void OnboardingStore::load() {
    const ReadResult result = readDecoded(
        [this](const Json& object, bool* damaged) { m_flags = OnboardingFlags::fromJson(object, m_flags, damaged); });
    if (result != ReadResult::Missing) {
        raiseRevision();
    }
}

void OnboardingStore::setAiRiskDisclaimerAccepted() {
    m_flags.aiRiskDisclaimerAccepted = true;
    save();
    raiseRevision();
}

void OnboardingStore::setHatchIntroSeen(bool seen) {
    m_flags.hatchIntroSeen = seen;
    save();
    raiseRevision();
}

void OnboardingStore::save() {
    writeFile(m_flags.toJson());
}

bool OnboardingStore::isLiteBrainReady(const KessalRows& catalog) {
    for (const nlohmann::ordered_json& row : catalog.json()) {
        if (!row.is_object()) {
            continue;
        }
        const auto repoId = row.find("repo_id");
        // The kind is tested before get_ref, which throws on a value that is not a string.
        if (repoId == row.end() || !repoId->is_string() || repoId->get_ref<const std::string&>() != kLiteBrainRepoId) {
            continue;
        }
        const auto isTrue = [&row](const char* key) {
            const auto it = row.find(key);
            // A number 1 or a string "true" does not count as set.
            return it != row.end() && it->is_boolean() && it->get<bool>();
        };
        return isTrue("standalone_entity") || isTrue("entity_exists");
    }
    return false;
}

#include "moc_onboarding_store.cpp"
