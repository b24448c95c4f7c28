#include "onboarding/onboarding_store.h"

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

OnboardingFlags OnboardingFlags::fromJson(const nlohmann::ordered_json& object, const OnboardingFlags& kept) {
    OnboardingFlags flags = kept;
    const std::optional<bool> accepted = flagAt(object, "ai_risk_disclaimer_accepted");
    if (!accepted) {
        return flags;
    }
    flags.aiRiskDisclaimerAccepted = *accepted;
    const std::optional<bool> seen = flagAt(object, "hatch_intro_seen");
    if (!seen) {
        return flags;
    }
    flags.hatchIntroSeen = *seen;
    return flags;
}

OnboardingFlags OnboardingFlags::fromJson(const nlohmann::ordered_json& object) {
    return fromJson(object, OnboardingFlags());
}

nlohmann::ordered_json OnboardingFlags::toJson() const {
    return {{"ai_risk_disclaimer_accepted", aiRiskDisclaimerAccepted}, {"hatch_intro_seen", hatchIntroSeen}};
}

OnboardingStore::OnboardingStore(QObject* parent) : QObject(parent), m_file("onboarding_config.json") {}

OnboardingStore& OnboardingStore::instance() {
    static OnboardingStore store;
    return store;
}

void OnboardingStore::load() {
    nlohmann::ordered_json object;
    switch (m_file.read(object)) {
        case JsonStoreFile::ReadResult::Missing:
            return;
        case JsonStoreFile::ReadResult::Read:
            m_flags = OnboardingFlags::fromJson(object, m_flags);
            break;
        case JsonStoreFile::ReadResult::Unavailable:
        case JsonStoreFile::ReadResult::Corrupt:
            break;
    }
    raiseRevision();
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
    m_file.write(m_flags.toJson());
}

bool OnboardingStore::isLiteBrainReady(const KessalRows& catalog) {
    for (const nlohmann::ordered_json& row : catalog.json()) {
        if (!row.is_object() || row.value("repo_id", nlohmann::ordered_json()) != kLiteBrainRepoId) {
            continue;
        }
        const auto isTrue = [&row](const char* key) {
            const auto it = row.find(key);
            return it != row.end() && it->is_boolean() && it->get<bool>();
        };
        return isTrue("standalone_entity") || isTrue("entity_exists");
    }
    return false;
}

void OnboardingStore::raiseRevision() {
    ++m_revision;
    emit changed(m_revision);
}
