#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/app_notice_controller.h"
#include "base/kessal_json.h"
#include "models/ai_task_record.h"
#include "models/model_pipeline_rules.h"

class KessalEngine;

// What the model pipeline sheet needs of the screen, injected so its flows run without a display.
struct ModelPipelineServices {
    // A notice banner of the given length.
    std::function<void(const AppNotice& notice)> notice;
    // The delete confirmation; true only when the user confirms.
    std::function<QFuture<bool>(const QString& title, const QString& message)> confirm;
    // The test prompt with its title; the prompt's text when the user runs it, none otherwise.
    std::function<QFuture<std::optional<QString>>(const QString& title)> testPrompt;
    // Whether the sheet is still shown.
    std::function<bool()> mounted;
    // The opener's callback, after the entry was read again.
    std::function<void()> onChanged;
    // The task poll; 0 starts no timer (tests call pollTick).
    int pollIntervalMs = 250;
};

// The state of one model's pipeline sheet: copies of its catalog entry and of the engine task record, kept
// current by a poll of the task slot that notices when a job of this model ends, and the actions of the steps.
// Every start first looks at the task record: while a job of any model is active nothing starts.
class ModelPipelineSheetState : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kNoticeDuration{4000};

    ModelPipelineSheetState(std::shared_ptr<KessalEngine> engine, KessalJson entry, KessalJson task,
                            ModelPipelineServices services, QObject* parent = nullptr);

    const KessalJson& task() const { return m_task; }
    ModelCatalogEntry entry() const { return ModelCatalogEntry::fromJson(m_entry); }
    std::string repoId() const;
    // The error line; none or empty shows no line.
    const std::optional<QString>& error() const { return m_error; }
    // The result text of the last job of this model that ended with one.
    const std::optional<QString>& result() const { return m_result; }
    bool tested() const { return m_tested; }
    model_pipeline::Busy busy() const { return model_pipeline::busyFor(m_task, repoId()); }

    // One read of the task slot, with the end-of-job rule.
    void pollTick();
    // The step actions. Each start is refused with a notice while any job is active.
    void download();
    void convert();
    void verifyLoad();
    // Asks for a test prompt and has the model answer it on the CPU or the GPU.
    QFuture<void> runChatTest(bool gpu);
    // Asks for confirmation, then deletes the .entity file or the downloaded source weights.
    QFuture<void> deleteEntity();
    QFuture<void> deleteSource();
    // Clears the engine's task slot and the error line.
    void resetTask();

signals:
    void changed();

private:
    void act(const std::function<std::int32_t()>& operation);
    void refreshEntry();
    QFuture<void> confirmThenDelete(const QString& title, const QString& message, std::function<std::int32_t()> remove,
                                    bool clearsTested);
    void notice(const QString& text);
    bool mounted() const;

    std::shared_ptr<KessalEngine> m_engine;
    ModelPipelineServices m_services;
    KessalJson m_entry;
    KessalJson m_task;
    std::optional<QString> m_error;
    std::optional<QString> m_result;
    bool m_tested = false;
    QTimer m_timer;
};
