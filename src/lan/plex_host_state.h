#pragma once

#include <optional>

#include <QString>

#include "base/kessal_json.h"
#include "lan/plex_state.h"
#include "models/ai_inference_backend.h"

// The multiplex host tab without its widgets: the status polled every 500 ms, the tab's error line and its
// set-up (the model among the catalog's entity models, the backend, 1 to 8 client slots), and the start and stop
// actions. A started host lives in the engine and keeps serving when this goes.
class PlexHostState : public PlexState {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 500;

    // Reads the status at once; pollIntervalMs 0 starts no timer (tests call refresh()).
    PlexHostState(KessalEngine& engine, AIInferenceBackend initialBackend, int pollIntervalMs = kPollIntervalMs,
                  QObject* parent = nullptr);

    const KessalJson& models() const { return m_models; }
    const std::optional<QString>& repoId() const { return m_repoId; }
    AIInferenceBackend backend() const { return m_backend; }
    int slotCount() const { return m_slots; }

    // The chat's model catalog; a changed catalog chooses the model again (plex_host::ensureSelectedRepo).
    void setModels(const KessalJson& models);
    void setRepoId(const QString& repoId);
    void setBackend(AIInferenceBackend backend);
    // Clamped to 1..8.
    void setSlotCount(int count);

    // Starts hosting the chosen model on the chosen backend and slots; without a model, or when the engine
    // refuses, the error line says why. An error stays until the next start.
    void startHost();
    void stopHost();

private:
    KessalJson m_models = KessalJson::array();
    std::optional<QString> m_repoId;
    AIInferenceBackend m_backend;
    int m_slots;
};
