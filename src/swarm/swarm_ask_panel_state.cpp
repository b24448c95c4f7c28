/*
 * Prepares what the ask panel needs to start a poll and judges whether it can start. A queued boot
 * loads the store, makes sure a list exists, reads the catalog and the chat status into local
 * values, and then publishes them together with one changed(). Afterwards the setters alter the
 * choice, and verdict() combines it with the store's selected list.
 */
#include "swarm/swarm_ask_panel_state.h"

#include <exception>

#include <QDebug>

#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_lookups.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "swarm/swarm_store.h"

namespace swarm_ask {

// Starts from the first model and the panel's backend, then lets a loaded model override them.
// With models A and B and a status that says C is loaded, the choice stays A but takes the
// status's backend; with B loaded it becomes B.
SwarmModelChoice chooseModel(const KessalJson& models, const KessalJson& chatStatus, AIInferenceBackend current) {
    SwarmModelChoice choice{std::nullopt, current};
    if (!models.empty()) {
        choice.repoId = json_member::textAt(models.front(), "repo_id");
    }
    // Without a loaded model the status's backend is not consulted, so the user's earlier backend
    // choice survives.
    if (!json_member::boolAt(chatStatus, "loaded").value_or(false)) {
        return choice;
    }
    const auto loaded = chatStatus.find("repo_id");
    if (loaded != chatStatus.end() && loaded->is_string()) {
        for (const KessalJson& model : models) {
            const auto id = model.find("repo_id");
            if (id != model.end() && *id == *loaded) {
                choice.repoId = QString::fromStdString(loaded->get<std::string>());
                break;
            }
        }
    }
    choice.backend = ai_backend::fromStatus(chatStatus);
    return choice;
}

QString notice(SwarmAskVerdict verdict) {
    // The switch has no default, so a compiler that checks enum switches can point out a verdict
    // added later without a text.
    switch (verdict) {
        case SwarmAskVerdict::noQuestion:
            return QStringLiteral("Write your question first");
        case SwarmAskVerdict::noVoters:
            return QStringLiteral("Add at least one voter");
        case SwarmAskVerdict::noModel:
            return QStringLiteral("Download an AI model first");
        case SwarmAskVerdict::noList:
        case SwarmAskVerdict::ready:
            break;
    }
    return QString();
}

}  // namespace swarm_ask

// The models start as an empty array, not a null pointer, so models() can be called before the
// boot has run.
SwarmAskPanelState::SwarmAskPanelState(KessalEngine& engine, SwarmStore& store, QObject* parent)
    : QObject(parent), m_engine(engine), m_store(store), m_models(std::make_unique<KessalJson>(KessalJson::array())) {}

// Defined here because destroying the unique_ptr needs the complete KessalJson type, which the
// header only forward-declares.
SwarmAskPanelState::~SwarmAskPanelState() = default;

const KessalJson& SwarmAskPanelState::models() const {
    return *m_models;
}

void SwarmAskPanelState::start() {
    // Queued, so start() returns before any loading and the caller can still connect to changed().
    // With this object as context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { boot(); }, Qt::QueuedConnection);
}

void SwarmAskPanelState::boot() {
    m_store.load();
    if (m_store.groups().empty()) {
        m_store.createGroup(QStringLiteral("My crew"));
    } else if (!m_store.selectedGroupId()) {
        m_store.setSelectedGroupId(m_store.groups().front().id);
    }
    // The results are gathered in locals, so a failure halfway or a closed panel leaves the
    // members untouched.
    KessalJson models = KessalJson::array();
    SwarmModelChoice choice{std::nullopt, m_choice.backend};
    std::optional<QString> error;
    try {
        m_engine.setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        models = chat_lookups::chatModels(m_engine.aiCatalog().json());
        choice = swarm_ask::chooseModel(models, m_engine.aiChatStatus(), m_choice.backend);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "Swarm poll: the models cannot be read:" << failure.what();
        // The catalog may have been read before the chat status failed; clearing it keeps an error
        // from appearing beside a usable list. The choice still has no model, as its assignment
        // was not reached.
        models = KessalJson::array();
        error = QString::fromUtf8(failure.what());
    }
    if (!m_mounted) {
        return;
    }
    *m_models = std::move(models);
    m_choice = choice;
    m_error = std::move(error);
    m_loading = false;
    emit changed();
}

void SwarmAskPanelState::setRepoId(const std::optional<QString>& repoId) {
    // An unchanged value emits nothing, so a view that writes the value back while rebuilding on
    // changed() does not loop.
    if (repoId != m_choice.repoId) {
        m_choice.repoId = repoId;
        emit changed();
    }
}

void SwarmAskPanelState::setBackend(AIInferenceBackend backend) {
    if (backend != m_choice.backend) {
        m_choice.backend = backend;
        emit changed();
    }
}

SwarmAskVerdict SwarmAskPanelState::verdict(const QString& question) const {
    // The order of the checks decides which notice appears: with a blank question and no voters,
    // the question is asked for first.
    const std::optional<SwarmGroup> group = m_store.selectedGroup();
    if (!group) {
        return SwarmAskVerdict::noList;
    }
    if (question.trimmed().isEmpty()) {
        return SwarmAskVerdict::noQuestion;
    }
    if (group->members.empty()) {
        return SwarmAskVerdict::noVoters;
    }
    if (!m_choice.repoId) {
        return SwarmAskVerdict::noModel;
    }
    return SwarmAskVerdict::ready;
}

#include "moc_swarm_ask_panel_state.cpp"
