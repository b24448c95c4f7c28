/*
 * Runs the actions of one model's sheet against the engine and keeps local copies of its catalog
 * entry and task record. Starts go through act, which refuses while busy, writes an optimistic
 * "starting" record, calls the engine and polls at once; deletions go through confirmThenDelete.
 * pollTick replaces the task copy and compares it with the previous one to notice that a job of
 * this model has ended, which rereads the entry and may store a result. Listeners learn of new
 * state through changed(). The confirm and testPrompt services are called unchecked and must be
 * set; notice, mounted and onChanged may be empty.
 */
#include "models/model_pipeline_sheet_state.h"

#include <exception>
#include <utility>

#include <QPromise>

#include "base/json_member.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"

namespace {

// The promise behind an action's future: the action finishes it; dropped with the action when the state is gone
// first, it finishes as cancelled.
std::shared_ptr<QPromise<void>> startedPromise() {
    // The promise is shared because both the function returning the future and the callback that
    // finishes it hold it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}

}  // namespace

ModelPipelineSheetState::ModelPipelineSheetState(std::shared_ptr<KessalEngine> engine, KessalJson entry,
                                                 KessalJson task, ModelPipelineServices services, QObject* parent)
    : QObject(parent),
      m_engine(std::move(engine)),
      m_services(std::move(services)),
      m_entry(std::move(entry)),
      m_task(std::move(task)) {
    // The member is read because the parameter has been moved from. Zero or a negative interval
    // leaves the timer stopped, and pollTick then runs only when called.
    if (m_services.pollIntervalMs > 0) {
        m_timer.setInterval(m_services.pollIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, &ModelPipelineSheetState::pollTick);
        m_timer.start();
    }
}

std::string ModelPipelineSheetState::repoId() const {
    return json_member::stringAt(m_entry, "repo_id").value_or(std::string());
}

void ModelPipelineSheetState::pollTick() {
    if (!mounted()) {
        return;
    }
    KessalJson next;
    try {
        next = m_engine->aiTask();
    } catch (const std::exception& failure) {
        // m_task keeps the last good record, so a job that ends during a failed read is still
        // noticed by the next successful poll.
        m_error = QStringLiteral("Task poll failed: ") + QString::fromUtf8(failure.what());
        emit changed();
        return;
    }
    // The old phase and repo id must be read before m_task is replaced, because the end of a job
    // shows only as a difference between the two records.
    const std::optional<QString> previousPhase = json_member::textAt(m_task, "phase");
    const std::optional<QString> previousRepo = json_member::textAt(m_task, "repo_id");
    m_task = std::move(next);
    const QString own = QString::fromStdString(repoId());
    const std::optional<QString> taskRepo = json_member::textAt(m_task, "repo_id");
    const QString failure = json_member::textAt(m_task, "error").value_or(QString());
    // An error in the record of another model's job is not shown on this sheet.
    if (!failure.isEmpty() && taskRepo == own) {
        m_error = failure;
    }
    // A job has ended when the old record was active for this model and the new one is idle. Going
    // from "convert" to "idle" counts; staying "idle" does not. The new record's repo id is not
    // consulted, so a slot that was emptied counts too.
    const bool ended = !model_pipeline::phaseIdle(previousPhase) && previousRepo == own &&
                       model_pipeline::phaseIdle(json_member::textAt(m_task, "phase"));
    if (ended) {
        // This may emit changed() before the result below is stored; the emit at the end of the
        // method announces the complete state.
        refreshEntry();
        const QString result = json_member::textAt(m_task, "result").value_or(QString());
        // Only an end without an error and with a result text sets the tested flag; a job that
        // ends without a text leaves the flag and the earlier result alone.
        if (failure.isEmpty() && !result.isEmpty()) {
            m_result = result;
            m_tested = true;
            m_error.reset();
        }
    }
    emit changed();
}

void ModelPipelineSheetState::download() {
    // act runs the operation before it returns, so capturing this is enough; the id is copied when
    // the action is called.
    act([this, id = repoId()] { return m_engine->aiDownloadModel(id); });
}

void ModelPipelineSheetState::convert() {
    act([this, id = repoId()] { return m_engine->aiConvertEntity(id); });
}

void ModelPipelineSheetState::verifyLoad() {
    act([this, id = repoId()] { return m_engine->aiTestLoadEntity(id); });
}

QFuture<void> ModelPipelineSheetState::runChatTest(bool gpu) {
    auto promise = startedPromise();
    whenFinished(m_services.testPrompt(model_pipeline::testPromptTitle(gpu)), this,
                 [this, gpu, promise](const QFuture<std::optional<QString>>& answered) {
                     // A cancelled prompt future holds no result, and calling result() on it would
                     // be invalid, so the count is checked first.
                     const std::optional<QString> prompt =
                         answered.resultCount() > 0 ? answered.result() : std::optional<QString>();
                     // The prompt is tested for presence, not for content: an empty text still
                     // starts the job. The sheet may have closed while the prompt was open, hence
                     // the second check.
                     if (prompt && mounted()) {
                         act([this, gpu, id = repoId(), text = prompt->toStdString()] {
                             return m_engine->aiTestGenerate(id, text, gpu);
                         });
                     }
                     // The future finishes on every path, also when the user declines. It tells
                     // that the start was attempted, not that the model has answered.
                     promise->finish();
                 });
    return promise->future();
}

QFuture<void> ModelPipelineSheetState::deleteEntity() {
    return confirmThenDelete(
        QStringLiteral("Delete .entity?"),
        QStringLiteral("Removes the converted checkpoint. You can convert again from safetensors if still downloaded."),
        [this, id = repoId()] { return m_engine->aiDeleteEntity(id); }, true);
}

QFuture<void> ModelPipelineSheetState::deleteSource() {
    return confirmThenDelete(
        QStringLiteral("Delete safetensors?"),
        QStringLiteral("Removes the HF snapshot. The standalone .entity file keeps weights + tokenizer."),
        [this, id = repoId()] { return m_engine->aiDeleteSafetensors(id); }, false);
}

QFuture<void> ModelPipelineSheetState::confirmThenDelete(const QString& title, const QString& message,
                                                         std::function<std::int32_t()> remove, bool clearsTested) {
    auto promise = startedPromise();
    whenFinished(m_services.confirm(title, message), this,
                 [this, remove = std::move(remove), clearsTested, promise](const QFuture<bool>& answered) {
                     const bool confirmed = answered.resultCount() > 0 && answered.result();
                     if (confirmed && mounted()) {
                         // The preset -1 makes an exception count as a failure, since status is
                         // then never assigned.
                         std::int32_t status = -1;
                         std::optional<QString> thrown;
                         try {
                             status = remove();
                         } catch (const std::exception& failure) {
                             thrown = QString::fromUtf8(failure.what());
                         }
                         if (status != 0) {
                             // The exception's text wins over the engine's last error, although
                             // lastError() is called in both cases because value_or evaluates its
                             // argument.
                             m_error = thrown.value_or(QString::fromStdString(m_engine->lastError()));
                         } else {
                             if (clearsTested) {
                                 m_tested = false;
                             }
                             refreshEntry();
                         }
                         emit changed();
                     }
                     promise->finish();
                 });
    return promise->future();
}

void ModelPipelineSheetState::resetTask() {
    try {
        m_engine->aiResetTask();
    } catch (const std::exception& failure) {
        m_error = QString::fromUtf8(failure.what());
        emit changed();
        return;
    }
    // The error is cleared after the poll because the poll can set it again from the record. If a
    // job of this model was active, this poll also handles its end.
    pollTick();
    m_error.reset();
    emit changed();
    notice(QStringLiteral("Task reset"));
}

void ModelPipelineSheetState::act(const std::function<std::int32_t()>& operation) {
    // This check must come before the optimistic record is written, which would itself make the
    // model busy.
    if (busy().any()) {
        notice(QString::fromUtf8(model_pipeline::kBusyNotice));
        return;
    }
    m_error.reset();
    m_result.reset();
    // Listeners see the model as busy before the engine is called, and a second start made from a
    // changed() handler is refused.
    m_task = model_pipeline::startingTask(m_task, repoId());
    emit changed();
    std::int32_t status = -1;
    std::optional<QString> thrown;
    try {
        status = operation();
    } catch (const std::exception& failure) {
        thrown = QString::fromUtf8(failure.what());
    }
    // Replaces the optimistic record with the engine's own. Since "starting" counts as an active
    // phase of this model, a job that has already finished by now is still recognised as ended. If
    // the read fails, the optimistic record stays until a later poll succeeds.
    pollTick();
    if (status != 0) {
        const QString lastError = thrown.value_or(QString::fromStdString(m_engine->lastError()));
        // Set after the poll, which could otherwise overwrite or clear it. With an empty last
        // error and status 3 the notice reads "Operation failed (3)".
        m_error = lastError;
        emit changed();
        notice(model_pipeline::startFailureNotice(lastError, status));
        return;
    }
    pollTick();
}

void ModelPipelineSheetState::refreshEntry() {
    try {
        const std::string own = json_member::stringAt(m_entry, "repo_id").value_or(std::string());
        for (const KessalJson& candidate : m_engine->aiCatalog()) {
            // The first entry with the same repo id wins. Without a match the old entry stays and
            // onChanged is not called.
            if (json_member::stringAt(candidate, "repo_id").value_or(std::string()) == own) {
                m_entry = candidate;
                emit changed();
                if (m_services.onChanged) {
                    m_services.onChanged();
                }
                return;
            }
        }
    } catch (const std::exception&) {
        // The entry stays as it was.
    }
}

void ModelPipelineSheetState::notice(const QString& text) {
    if (mounted() && m_services.notice) {
        m_services.notice(AppNotice{.text = text, .duration = kNoticeDuration});
    }
}

bool ModelPipelineSheetState::mounted() const {
    // An empty mounted function counts as shown, so the flows also work without that service.
    return !m_services.mounted || m_services.mounted();
}

#include "moc_model_pipeline_sheet_state.cpp"
