#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include "swarm/swarm_records.h"
#include "swarm/swarm_vote_engine.h"
#include "swarm/swarm_vote_services.h"

// One scripted generation of the fake engine: its words show one per task read while it generates.
struct FakeSwarmReply {
    std::string text;
    bool endless = false;           // never returns to idle
    bool blankStreamAtEnd = false;  // the stream is empty once idle; the history still has the text
    std::string taskError;          // the task's "error" once idle
    int status = 0;                 // negative: refused at once with refusedError as the last error
    std::string refusedError;
};

// A scripted engine: every call is logged, the task slot runs one job at a time (a load or a generation), and
// each task read moves the job one step. A job's start clears the task's error, as the engine does.
class FakeSwarmEngine : public SwarmVoteEngine {
public:
    std::vector<std::string> calls;
    int taskReads = 0;
    // Load: its status, the reads until idle (-1: never), whether the model is loaded then, its task error.
    int loadStatus = 0;
    int loadReads = 2;
    bool loadSucceeds = true;
    std::string loadTaskError;
    std::string lastErrorText;
    std::deque<FakeSwarmReply> replies;  // one per generate call, in order
    SwarmTaskView idleTask;              // the task slot while no job runs
    bool throwOnTask = false;

    void prepare(const QString& modelsDir) override { log("prepare " + modelsDir.toStdString()); }
    SwarmTaskView task() override {
        ++taskReads;
        if (throwOnTask) {
            throw std::runtime_error("task reply unreadable");
        }
        if (m_job == Job::none) {
            return idleTask;
        }
        ++m_step;
        if (m_job == Job::load) {
            if (loadReads < 0 || m_step < loadReads) {
                return {"chat_load", ""};
            }
            m_loaded = loadSucceeds;
            endJob(loadTaskError);
            return idleTask;
        }
        if (m_reply.endless || m_step <= static_cast<int>(m_words.size())) {
            m_stream = joinedWords(m_step);
            return {"chat_generate", ""};
        }
        m_stream = m_reply.blankStreamAtEnd ? std::string() : m_reply.text;
        m_history = m_reply.text;
        endJob(m_reply.taskError);
        return idleTask;
    }
    void chatSetProject(const std::string& projectId) override { log("project '" + projectId + "'"); }
    void chatSetZarnikThread(const std::string& threadId) override { log("thread '" + threadId + "'"); }
    void chatClearHistory() override {
        log("clear history");
        m_history.clear();
    }
    void chatSetSystemPrompt(const std::string& prompt) override { log("system '" + prompt + "'"); }
    int chatLoadModel(const std::string& repoId, AIInferenceBackend backend) override {
        log("load " + repoId + " " + std::to_string(ai_backend::code(backend)));
        if (loadStatus < 0) {
            return loadStatus;
        }
        startJob(Job::load);
        return 0;
    }
    bool chatModelLoaded() override { return m_loaded; }
    int chatGenerate(const std::string& prompt, int tokenLimit, int profile) override {
        log("generate '" + prompt + "' " + std::to_string(tokenLimit) + " " + std::to_string(profile));
        m_reply = replies.empty() ? FakeSwarmReply{} : replies.front();
        if (!replies.empty()) {
            replies.pop_front();
        }
        if (m_reply.status < 0) {
            lastErrorText = m_reply.refusedError;
            return m_reply.status;
        }
        m_words.clear();
        std::istringstream words(m_reply.text);
        for (std::string word; words >> word;) {
            m_words.push_back(word);
        }
        m_stream.clear();
        startJob(Job::generate);
        return 0;
    }
    std::string streamText() override { return m_stream; }
    std::string lastHistoryAssistant() override { return m_history; }
    std::string lastError() override { return lastErrorText; }

private:
    enum class Job { none, load, generate };

    void log(std::string call) { calls.push_back(std::move(call)); }
    void startJob(Job job) {
        m_job = job;
        m_step = 0;
        idleTask.error.clear();
    }
    void endJob(const std::string& error) {
        m_job = Job::none;
        idleTask.error = error;
    }
    std::string joinedWords(int count) const {
        std::string text;
        for (int i = 0; i < count && i < static_cast<int>(m_words.size()); ++i) {
            text += (i == 0 ? "" : " ") + m_words[i];
        }
        return text;
    }

    Job m_job = Job::none;
    int m_step = 0;
    FakeSwarmReply m_reply;
    std::vector<std::string> m_words;
    std::string m_stream;
    std::string m_history;
    bool m_loaded = false;
};

// The injected timer and clock: steps wait in order until the test fires them; firing one moves the clock by its
// delay.
struct FakeSwarmTimers {
    struct Step {
        QPointer<QObject> context;
        int delayMs = 0;
        std::function<void()> run;
    };
    std::deque<Step> steps;
    std::vector<int> delays;
    std::int64_t nowMs = 1'700'000'000'000;

    bool fireNext() {
        while (!steps.empty()) {
            Step step = std::move(steps.front());
            steps.pop_front();
            if (!step.context) {
                continue;
            }
            nowMs += step.delayMs;
            step.run();
            return true;
        }
        return false;
    }
};

// A fake engine, fake timers and the bubble sound counted.
struct FakeSwarmWorld {
    FakeSwarmEngine engine;
    FakeSwarmTimers timers;
    bool bubbleSfx = true;
    int bubbles = 0;
    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0, 250));

    SwarmVoteServices services() {
        SwarmVoteServices s;
        s.engine = [this]() -> SwarmVoteEngine& { return engine; };
        s.after = [this](QObject* context, int delayMs, std::function<void()> step) {
            timers.delays.push_back(delayMs);
            timers.steps.push_back({context, delayMs, std::move(step)});
        };
        s.nowMs = [this] { return timers.nowMs; };
        s.now = [this] { return now; };
        s.bubbleSfxEnabled = [this] { return bubbleSfx; };
        s.playBubble = [this] { ++bubbles; };
        s.modelsDir = [] { return QStringLiteral("/models"); };
        return s;
    }

    // Fires the timer steps and delivers the continuations they post until `done` holds or nothing is left.
    bool drive(const std::function<bool()>& done, int maxSteps = 50'000) {
        for (int i = 0; i < maxSteps; ++i) {
            QCoreApplication::processEvents();
            if (done()) {
                return true;
            }
            if (!timers.fireNext()) {
                QCoreApplication::processEvents();
                return done();
            }
        }
        return done();
    }
};

// A persona voter as the ask panel adds it.
inline SwarmMember swarmPersonaVoter(std::int64_t id, const QString& name, const QString& file, const QString& prompt) {
    SwarmMember member;
    member.type = SwarmMemberType::emojiPersona;
    member.personaId = id;
    member.personaName = name;
    member.personaFile = file;
    member.personaSysPrompt = prompt;
    return member;
}
