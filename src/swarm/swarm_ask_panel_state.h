#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "base/kessal_json_fwd.h"
#include "models/ai_inference_backend.h"

class KessalEngine;
class SwarmStore;

// The model and backend a poll runs on.
struct SwarmModelChoice {
    std::optional<QString> repoId;
    AIInferenceBackend backend = AIInferenceBackend::gpu;

    bool operator==(const SwarmModelChoice&) const = default;
};

// Where a poll stands before it starts, checked in this order.
enum class SwarmAskVerdict {
    noList,      // nothing happens
    noQuestion,  // "Write your question first"
    noVoters,    // "Add at least one voter"
    noModel,     // "Download an AI model first"
    ready,
};

namespace swarm_ask {

// The first of the models that can vote, else none, on the backend the panel had; when the status says a model
// is loaded, that model if it is among them, and in any case the status's backend.
SwarmModelChoice chooseModel(const KessalJson& models, const KessalJson& chatStatus, AIInferenceBackend current);
// The refusal's notice; "" for noList and ready.
QString notice(SwarmAskVerdict verdict);

}  // namespace swarm_ask

// The ask panel's state without widgets. start() boots on the event loop: the store is loaded again, a first list
// "My crew" made when there is none (else the first selected when none is), the engine's AI storage root set,
// the models that can vote taken from the catalog, and the model and backend preselected; then loading() ends.
// After close() the boot still finishes its store steps but changes nothing here. The panel rebuilds on
// changed() and on the store's changed(). UI thread only.
class SwarmAskPanelState : public QObject {
    Q_OBJECT

public:
    SwarmAskPanelState(KessalEngine& engine, SwarmStore& store, QObject* parent = nullptr);
    ~SwarmAskPanelState() override;

    void start();
    void close() { m_mounted = false; }
    bool mounted() const { return m_mounted; }

    bool loading() const { return m_loading; }
    // The catalog entries that can vote (isEntityModel), in catalog order.
    const KessalJson& models() const;
    const std::optional<QString>& repoId() const { return m_choice.repoId; }
    AIInferenceBackend backend() const { return m_choice.backend; }
    // Why the catalog or the chat status could not be read; none when they were.
    const std::optional<QString>& error() const { return m_error; }

    void setRepoId(const std::optional<QString>& repoId);
    void setBackend(AIInferenceBackend backend);

    // For the question as typed (it is trimmed) and the store's selected list.
    SwarmAskVerdict verdict(const QString& question) const;
    bool canAsk(const QString& question) const { return verdict(question) == SwarmAskVerdict::ready; }

signals:
    void changed();

private:
    void boot();

    KessalEngine& m_engine;
    SwarmStore& m_store;
    bool m_mounted = true;
    bool m_loading = true;
    std::unique_ptr<KessalJson> m_models;
    SwarmModelChoice m_choice;
    std::optional<QString> m_error;
};
