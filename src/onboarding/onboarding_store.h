#pragma once

#include "app/json_store.h"

class KessalRows;

// The first-run flags, as stored in "onboarding_config.json".
struct OnboardingFlags {
    bool aiRiskDisclaimerAccepted = false;
    bool hatchIntroSeen = false;

    // The members in file order; a missing or null member gives false. A member of another kind ends the
    // reading there: the members before it are taken, it and the rest keep their value in `kept`, and `damaged`
    // is set.
    static OnboardingFlags fromJson(const nlohmann::ordered_json& object, const OnboardingFlags& kept,
                                    bool* damaged = nullptr);
    static OnboardingFlags fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;

    bool operator==(const OnboardingFlags&) const = default;
};

// The two first-run flags of the application: whether the AI risk disclaimer was accepted and whether the
// world's hatch intro was seen. The revision goes up after every load of an existing file and every change.
class OnboardingStore : public JsonStore {
    Q_OBJECT
public:
    // The repository id of the small default model.
    static constexpr const char* kLiteBrainRepoId = "HuggingFaceTB/SmolLM2-135M-Instruct";

    explicit OnboardingStore(QObject* parent = nullptr);

    static OnboardingStore& instance();

    const OnboardingFlags& flags() const { return m_flags; }
    bool aiRiskDisclaimerAccepted() const { return m_flags.aiRiskDisclaimerAccepted; }
    bool hatchIntroSeen() const { return m_flags.hatchIntroSeen; }

    // Reads the file. No file changes nothing; a file that cannot be read keeps what was taken before the
    // failure and still raises the revision. A file read only in part is kept aside before the next write.
    void load();
    // Each sets its flag, writes the file and raises the revision. A failed write throws StorageError after
    // the flag was set in memory and before the revision is raised.
    void setAiRiskDisclaimerAccepted();
    void setHatchIntroSeen(bool seen);
    // Writes both flags; throws StorageError when the write fails.
    void save();

    // True when the first catalog entry whose "repo_id" is exactly kLiteBrainRepoId has "standalone_entity"
    // or else "entity_exists" set to the JSON value true. Rows that are not objects are passed over.
    static bool isLiteBrainReady(const KessalRows& catalog);

private:
    OnboardingFlags m_flags;
};
