#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "infer_report/infer_report_controller.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace telemetry_fixture {

// The ASSERT leaves only this helper, so a refused request marks the test as failed while the
// caller carries on.
inline void control(const nlohmann::json& request) {
    ASSERT_EQ(standin::control(request.dump()), 0) << request.dump();
}

// Relies on the manual clock that the fixture's SetUp selects.
inline void advance(int ms) {
    control({{"advance_ms", ms}});
}

// Every status read gives `reply` until the override is cleared.
inline void forceStatus(const nlohmann::json& reply) {
    // The reply is dumped to a string first, so it travels inside the request as text, not as a
    // nested object.
    control({{"reply", {{"KessalInferReportStatusJSON", reply.dump()}}}});
}

// The export's steps, each answering as the test says: at once, with a failure, or when the test finishes it.
struct FakeExport {
    // With later, buildPdf leaves its promise open in pendingBuild until finishBuild is called, so
    // a test can look at the page while an export is in progress.
    enum class Answer { now, fail, later };
    Answer build = Answer::now;
    Answer save = Answer::now;
    // The save dialog's answer: none is a cancel.
    std::optional<QString> pickedPath = QStringLiteral("/picked/report.pdf");
    // These lists grow in call order and are not cleared here, so a test can check both how often
    // a step ran and what it was given.
    std::vector<KessalJson> payloads;
    std::vector<QString> fileNames;
    std::vector<QByteArray> savedBytes;
    std::vector<QString> revealed;
    // Shared so that the promise outlives the callback that made it. A second delayed build
    // replaces it, and dropping an unfinished QPromise cancels its future.
    std::shared_ptr<QPromise<QByteArray>> pendingBuild;
    // Fixed, so that what is derived from the time is the same in each run.
    std::int64_t epochMs = 1'700'000'000'123;

    // The callbacks capture this and read the fields when called. Answers can therefore be changed
    // after the controller exists, but this object must stay at its address and outlive whoever
    // holds the services.
    InferReportExportServices services() {
        InferReportExportServices s;
        s.buildPdf = [this](const KessalJson& payload) {
            payloads.push_back(payload);
            auto promise = std::make_shared<QPromise<QByteArray>>();
            promise->start();
            if (build == Answer::later) {
                pendingBuild = promise;
                return promise->future();
            }
            // The failure is stored in the future and rethrown where the result is read, so it
            // reaches the page the way an asynchronous error would.
            if (build == Answer::fail) {
                promise->setException(std::make_exception_ptr(TelemetryPdfExportError("font missing")));
            } else {
                promise->addResult(QByteArray("%PDF-1.4 fake"));
            }
            // Whoever waits on the future is released by finish, after a result and after an
            // exception alike.
            promise->finish();
            return promise->future();
        };
        // Bytes and name are recorded before the answer is chosen, so a failed save still leaves
        // an entry in savedBytes.
        s.savePrimary = [this](const QByteArray& bytes, const QString& fileName) {
            savedBytes.push_back(bytes);
            fileNames.push_back(fileName);
            QPromise<TelemetryPdfSaveResult> promise;
            promise.start();
            if (save == Answer::fail) {
                promise.setException(std::make_exception_ptr(TelemetryPdfExportError("disk full")));
            } else {
                promise.addResult(TelemetryPdfSaveResult{"/downloads/" + fileName, "Saved to /downloads/" + fileName});
            }
            promise.finish();
            return promise.future();
        };
        // A cancel is a finished future holding nullopt, not an exception. Calls land in the same
        // two lists as savePrimary, and the outcome depends on pickedPath, not on save.
        s.saveOrPick = [this](const QByteArray& bytes, const QString& fileName) {
            savedBytes.push_back(bytes);
            fileNames.push_back(fileName);
            QPromise<std::optional<TelemetryPdfSaveResult>> promise;
            promise.start();
            promise.addResult(pickedPath ? std::optional(TelemetryPdfSaveResult{*pickedPath, "Saved to " + *pickedPath})
                                         : std::nullopt);
            promise.finish();
            return promise.future();
        };
        s.reveal = [this](const QString& path) { revealed.push_back(path); };
        s.epochMs = [this] { return epochMs; };
        return s;
    }
    // Call it once, after buildPdf has run with Answer::later; before that pendingBuild is null.
    void finishBuild() {
        pendingBuild->addResult(QByteArray("%PDF-1.4 late"));
        pendingBuild->finish();
    }
};

// What the page showed and asked of the screen.
struct FakeTelemetryScreen {
    std::vector<AppNotice> notices;
    std::vector<QString> askedToDelete;
    bool answerDelete = true;
    std::int64_t nowMs = 1'000'000;
    FakeExport exporter;

    // Captures this as FakeExport does, so the screen must outlive the controller. nowMs and
    // answerDelete are read at call time and can be changed in mid-test.
    InferReportServices services() {
        InferReportServices s;
        s.notice = [this](const AppNotice& notice) { notices.push_back(notice); };
        s.confirmDelete = [this](const QString& title) {
            askedToDelete.push_back(title);
            // The answer is already in the future when it is returned, so no event loop has to run
            // to produce it.
            QPromise<bool> answer;
            answer.start();
            answer.addResult(answerDelete);
            answer.finish();
            return answer.future();
        };
        s.nowMs = [this] { return nowMs; };
        s.pollIntervalMs = 0;
        s.exporter = exporter.services();
        return s;
    }
    QStringList noticeTexts() const {
        QStringList texts;
        for (const AppNotice& notice : notices) {
            texts << notice.text;
        }
        return texts;
    }
};

}  // namespace telemetry_fixture

// A reset stand-in on the manual clock, a temporary save folder, files to import, and the telemetry controller
// over the shared engine.
class TelemetryControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        telemetry_fixture::control({{"clock", "manual"}});
        ASSERT_TRUE(m_files.isValid());
    }
    void TearDown() override {
        m_controller.reset();
        standin::reset();
    }

    static KessalEngine& engine() { return KessalEngine::instance(); }

    // Built on first use, so a test can prepare screen beforehand. The service structs are made
    // once, at that moment.
    InferReportController& controller() {
        if (!m_controller) {
            m_controller = std::make_unique<InferReportController>(engine(), screen.services());
        }
        return *m_controller;
    }
    void boot() {
        controller().start();
        // qWaitFor keeps processing events while it waits, which lets queued work finish; after
        // ten seconds the boot counts as failed.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !controller().booting(); }, 10'000));
    }
    // A file in the test's own folder.
    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString path = m_files.filePath(name);
        QFile file(path);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The file is
        // flushed and closed when it goes out of scope, before the caller gets the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QString entityFile(const QString& name = QStringLiteral("model.entity")) const {
        return writeFile(name, QByteArray(2048, 'e'));
    }
    // With the default count the ids are s0, s1 and s2 and the inputs [0, 0.2], [0.1, 0.2] and
    // [0.2, 0.2]. A count of zero writes an empty samples array.
    QString samplesFile(int count = 3, const QString& name = QStringLiteral("samples.json")) const {
        nlohmann::json samples = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            samples.push_back({{"id", "s" + std::to_string(i)}, {"input", {0.1 * i, 0.2}}});
        }
        return writeFile(name, QByteArray::fromStdString(nlohmann::json{{"samples", samples}}.dump()));
    }
    // Creates a project through the page and imports both files; it is then open and ready.
    void readyProject(const QString& title = QStringLiteral("Bench one")) {
        controller().createProject(title, QString(), true);
        // Read without waiting, so createProject has to have updated the status by the time it
        // returns. A failure here ends this helper, not the calling test.
        ASSERT_TRUE(controller().status().hasActiveProject());
        controller().importEntityPath(entityFile());
        controller().importSamplesPath(samplesFile());
        ASSERT_FALSE(controller().error()) << controller().error()->toStdString();
    }

    // Declared before m_controller, so it is destroyed after it even when TearDown has not run.
    telemetry_fixture::FakeTelemetryScreen screen;

private:
    TempSaveFolder m_folder;
    QTemporaryDir m_files;
    std::unique_ptr<InferReportController> m_controller;
};
