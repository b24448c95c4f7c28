// The telemetry service: projects on disk and their ids, the imports, the hosted session that sim-worker and
// sim-tablet join, a benchmark run to its device records, each device at its own pace, and the aggregate with its
// fleet figures.

#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "standin/lan_fixture.h"
#include "support/standin_control.h"

namespace {

// Takes the benchmark service from an empty project list to a finished report, with files on disk
// and simulated devices. A project has to be opened before anything can be imported, and a run
// needs the imported model, which is the order readyProject() keeps. hostWithWorkers() comes
// before the run when three devices should take part; without it this device runs alone.
// runToEnd() steps the clock by hand and returns the final status, and aggregate() is then
// compared with that status. The calls take no engine handle: they share one service with one
// active project.
class Telemetry : public LanStandinTest {
protected:
    // The base class is set up first. A fatal failure here keeps the test body from running, so no
    // test works with a temporary directory that could not be made.
    void SetUp() override {
        LanStandinTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
    }

    static nlohmann::json create(const char* title, const char* businessName, int32_t sweep) {
        return owned(call<KessalExport::KessalInferReportCreateProjectJSON>(title, businessName, sweep));
    }

    // The check is an EXPECT because an ASSERT returns without a value and does not compile in a
    // function that returns a string. The QFile closes when it goes out of scope, so the bytes are
    // written out before the caller uses the path.
    std::string writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    // Names a path in the temporary directory without creating anything there.
    std::string missingFile(const QString& name) const { return m_files.filePath(name).toStdString(); }

    std::string projectDir(const std::string& id) const { return root() + "/infer_report/" + id; }

    // A created and opened project with a model and three samples.
    std::string readyProject() {
        const std::string id = create("Bench", "Acme", 1)["id"];
        EXPECT_EQ(call<KessalExport::KessalInferReportOpenProject>(id.c_str()), 0);
        // The size of 2048 bytes comes back as entity_bytes in the device records of the hosted
        // run.
        const std::string entity = writeFile("tiny.entity", QByteArray(2048, 'w'));
        EXPECT_EQ(call<KessalExport::KessalInferReportImportEntity>(entity.c_str()), 0);
        // The samples differ on purpose: one has no name, one has both id and name, and the third
        // has neither. The third gets its id from its position counted from 0, so the hosted run
        // finds it as "s2".
        const std::string samples = writeFile("samples.json", R"({"version": 1, "samples": [{"id": "s0", "input": [1]},
                                         {"id": "s1", "name": "second", "input": [2]}, {"input": [3]}]})");
        EXPECT_EQ(call<KessalExport::KessalInferReportImportSamplesFile>(samples.c_str()), 0);
        return id;
    }

    // A run of 5 s, seen running in its middle and then ended; the clock runs again afterwards.
    static nlohmann::json runToEnd() {
        // The clock has to stop before the start, or real time would be added to the steps. 2500
        // of 5000 ms then give a progress of 0.5 within 1e-9, also with faster workers joined,
        // since the overall progress follows the 5 s of this device.
        EXPECT_EQ(control(R"({"clock": "manual"})"), 0);
        EXPECT_EQ(call<KessalExport::KessalInferReportStartRun>(), 0);
        EXPECT_EQ(control(R"({"advance_ms": 2500})"), 0);
        const nlohmann::json running = telemetryStatus();
        EXPECT_EQ(running["running"], true);
        EXPECT_NEAR(running["progress"].get<double>(), 0.5, 1e-9);
        // 2500 + 3000 = 5500 ms lies past the end of the run, so the next status finds it ended.
        EXPECT_EQ(control(R"({"advance_ms": 3000, "clock": "real"})"), 0);
        const nlohmann::json ended = telemetryStatus();
        EXPECT_EQ(ended["running"], false);
        return ended;
    }

    // The host with sim-worker and sim-tablet joined.
    static void hostWithWorkers() {
        // A fatal failure leaves this helper but not the test that called it. The workers join
        // some time after the start call returns, so the status is polled until both are listed.
        ASSERT_EQ(call<KessalExport::KessalInferReportHostStart>(17484), 0);
        ASSERT_TRUE(waitFor([] { return telemetryStatus()["connected_workers"].size() == 2; }));
    }

private:
    QTemporaryDir m_files;
};

TEST_F(Telemetry, ProjectsAreCreatedListedOpenedAndDeleted) {
    EXPECT_EQ(create("Bench", "Acme", 1), nlohmann::json::parse(R"({"id": "ir_0001", "title": "Bench"})"));
    EXPECT_EQ(create("", "", 0), nlohmann::json::parse(R"({"id": "ir_0002", "title": "Untitled"})"));
    EXPECT_EQ(telemetryProjects(), nlohmann::json::parse(R"([{"id": "ir_0001", "title": "Bench", "state": "draft"},
                                                             {"id": "ir_0002", "title": "Untitled", "state": "draft"}])"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(projectDir("ir_0001") + "/project.json")));

    EXPECT_EQ(telemetryStatus()["active_project_id"], "");
    ASSERT_EQ(call<KessalExport::KessalInferReportOpenProject>("ir_0001"), 0);
    const nlohmann::json status = telemetryStatus();
    EXPECT_EQ(status["active_project_id"], "ir_0001");
    EXPECT_EQ(status["project"]["title"], "Bench");
    EXPECT_EQ(status["project"]["business_name"], "Acme");
    EXPECT_EQ(status["project"]["sweep"], true);
    EXPECT_EQ(status["project"]["state"], "draft");
    EXPECT_EQ(status["samples_count"], 0);

    ASSERT_EQ(call<KessalExport::KessalInferReportDeleteProject>("ir_0001"), 0);
    EXPECT_TRUE(telemetryStatus()["project"].is_null());
    EXPECT_FALSE(QDir(QString::fromStdString(projectDir("ir_0001"))).exists());
    EXPECT_EQ(telemetryProjects().size(), 1u);
    // The id is well formed but its project is gone, which gives another error than the "bad
    // project id" of a malformed one.
    EXPECT_EQ(call<KessalExport::KessalInferReportOpenProject>("ir_0001"), -1);
    EXPECT_EQ(globalError(), "no such project");
    EXPECT_EQ(create("Next", "", 0)["id"], "ir_0003") << "ids are not reused while a higher one exists";
}

TEST_F(Telemetry, ProjectIdsThatAreNotOneSafeNameAreRefused) {
    ASSERT_TRUE(QDir(outerDir()).mkpath("victim"));
    ASSERT_TRUE(QDir(QString::fromStdString(root())).mkpath("infer_report"));
    create("Keep", "", 0);
    // The list holds an empty id, dot names, both kinds of slash, a space, an absolute path and a
    // name of 65 characters. "ir_0001/.." begins with the form of a real id, so checking the start
    // of the text would not be enough.
    const std::vector<std::string> ids{"",           "..",  ".",           "../victim",          "../../victim",
                                       "ir_0001/..", "a b", "ir_0001\\..", std::string(65, 'a'), "/tmp"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(call<KessalExport::KessalInferReportDeleteProject>(id.c_str()), -1);
        EXPECT_EQ(globalError(), "bad project id");
        EXPECT_EQ(call<KessalExport::KessalInferReportOpenProject>(id.c_str()), -1);
    }
    // The refusals must also have had no effect: the directory outside and the one real project
    // are both still there.
    EXPECT_TRUE(QDir(outerDir()).exists("victim"));
    EXPECT_EQ(telemetryProjects().size(), 1u);
}

TEST_F(Telemetry, CreatingWithoutAStorageRootGivesNoId) {
    // The reset takes away the storage root. Creating then answers with an empty object and
    // listing with an empty array, so callers get JSON of the usual kind and find the reason in
    // the global error.
    standin::reset();
    EXPECT_EQ(create("Bench", "", 0), nlohmann::json::object());
    EXPECT_EQ(globalError(), "AI storage root not set");
    EXPECT_EQ(telemetryProjects(), nlohmann::json::array());
}

TEST_F(Telemetry, ImportsNeedAnOpenProjectAndFilesOfTheirKind) {
    // The ending in capitals is accepted, and the project directory then holds the file as
    // model.entity.
    const std::string entity = writeFile("Model.ENTITY", QByteArray(1000, 'm'));
    const std::string samples = writeFile("list.json", R"([{"id": "a"}, {"id": "b"}, {"id": "c"}])");
    // Both files are good and are imported further down, so these two refusals come from the
    // missing open project.
    EXPECT_EQ(call<KessalExport::KessalInferReportImportEntity>(entity.c_str()), -1);
    EXPECT_EQ(call<KessalExport::KessalInferReportImportSamplesFile>(samples.c_str()), -1);

    ASSERT_EQ(call<KessalExport::KessalInferReportOpenProject>(create("P", "", 0)["id"].get<std::string>().c_str()), 0);
    const std::string wrongKind = writeFile("model.bin", "x");
    // Another ending, a file that does not exist and an empty path.
    for (const std::string& path : {wrongKind, missingFile("gone.entity"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(call<KessalExport::KessalInferReportImportEntity>(path.c_str()), -1);
    }
    ASSERT_EQ(call<KessalExport::KessalInferReportImportEntity>(entity.c_str()), 0);
    nlohmann::json project = telemetryStatus()["project"];
    EXPECT_EQ(project["entity_file"], "model.entity");
    EXPECT_EQ(project["entity_bytes"], 1000);
    EXPECT_TRUE(project["model_arch"].is_object());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(projectDir(project["id"]) + "/model.entity")));

    // An object without samples, an array that breaks off and a file that does not exist.
    for (const std::string& bad :
         {writeFile("obj.json", R"({"version": 1})"), writeFile("bad.json", "[1,"), missingFile("gone.json")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(call<KessalExport::KessalInferReportImportSamplesFile>(bad.c_str()), -1);
    }
    ASSERT_EQ(call<KessalExport::KessalInferReportImportSamplesFile>(samples.c_str()), 0);
    EXPECT_EQ(telemetryStatus()["samples_count"], 3);
    // The list may also stand inside an object under "samples". An import replaces the earlier
    // list, so the count goes from 3 to 1 and not to 4.
    const std::string wrapped = writeFile("wrapped.json", R"({"samples": [{"id": "x"}]})");
    ASSERT_EQ(call<KessalExport::KessalInferReportImportSamplesFile>(wrapped.c_str()), 0);
    EXPECT_EQ(telemetryStatus()["samples_count"], 1);
    EXPECT_EQ(telemetryStatus()["project"]["state"], "ready");
}

TEST_F(Telemetry, HostedRunFillsOneRecordPerDeviceAndTheAggregate) {
    EXPECT_EQ(call<KessalExport::KessalInferReportStartRun>(), -1) << "no project";
    readyProject();
    hostWithWorkers();
    const nlohmann::json session = telemetryStatus();
    EXPECT_EQ(session["role"], "host");
    EXPECT_EQ(session["hosting"], true);
    EXPECT_EQ(session["connected_workers"][0]["device_name"], "sim-worker");
    EXPECT_EQ(session["connected_workers"][1]["device_name"], "sim-tablet");
    for (const auto& worker : session["connected_workers"]) {
        EXPECT_FALSE(worker["remote_addr"].get<std::string>().empty());
        EXPECT_FALSE(worker["device_id"].get<std::string>().empty());
    }
    EXPECT_NE(session["connected_workers"][0]["remote_addr"], session["connected_workers"][1]["remote_addr"]);

    const nlohmann::json done = runToEnd();
    EXPECT_EQ(done["project"]["state"], "complete");
    // This refers into done, which lives to the end of the test. The device order is this device
    // first, then the workers as they are listed in the session.
    const nlohmann::json& devices = done["devices"];
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]["device_name"], done["device_name"]);
    EXPECT_EQ(devices[1]["device_name"], "sim-worker");
    EXPECT_EQ(devices[2]["device_name"], "sim-tablet");
    for (const auto& device : devices) {
        SCOPED_TRACE(device["device_name"].get<std::string>());
        EXPECT_EQ(device["state"], "complete");
        EXPECT_EQ(device["progress"], 1.0);
        EXPECT_EQ(device["entity_bytes"], 2048);
        for (const char* key :
             {"device_id", "os", "arch", "cpu_model", "gpu_name", "ram_bytes", "started_at", "completed_at"}) {
            EXPECT_TRUE(device.contains(key)) << key;
        }
        EXPECT_FALSE(device.contains("avg_cpu_ms")) << "the status leaves the means to the application";
        EXPECT_GT(device["speedup"].get<double>(), 1.0) << "the GPU runs faster";
        ASSERT_EQ(device["runs"].size(), 3u);
        EXPECT_EQ(device["runs"][1]["sample_name"], "second");
        EXPECT_EQ(device["runs"][2]["sample_id"], "s2");
        for (const auto& run : device["runs"]) {
            EXPECT_GT(run["cpu_ms"].get<double>(), 0.0);
            EXPECT_GT(run["gpu_ms"].get<double>(), 0.0);
            EXPECT_EQ(run["gpu_available"], true);
            EXPECT_EQ(run["agreement"], true);
            // A mean error cannot be larger than the largest single one.
            EXPECT_LE(run["drift_mae"].get<double>(), run["max_drift_cpu_gpu"].get<double>());
            EXPECT_EQ(run["drift_elements"], run["output_len"]);
            // SHA-256 gives 32 bytes, which are 64 hexadecimal digits.
            EXPECT_EQ(run["output_sha256_cpu"].get<std::string>().size(), 64u);
        }
    }
    // Device 0 is the reference for the others. Equal digests with different times show that the
    // devices computed the same output at their own speed.
    for (std::size_t d = 1; d < devices.size(); ++d) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(devices[0]["runs"][i]["output_sha256_cpu"], devices[d]["runs"][i]["output_sha256_cpu"]);
            EXPECT_EQ(devices[0]["runs"][i]["output_sha256_gpu"], devices[d]["runs"][i]["output_sha256_gpu"]);
            EXPECT_NE(devices[0]["runs"][i]["cpu_ms"], devices[d]["runs"][i]["cpu_ms"])
                << "the devices differ in speed";
        }
    }

    const nlohmann::json report = aggregate();
    EXPECT_EQ(report["project"]["id"], done["project"]["id"]);
    ASSERT_EQ(report["devices"].size(), devices.size());
    for (std::size_t d = 0; d < devices.size(); ++d) {
        // This is a copy, so the two means can be erased from it later while the report stays as
        // it was.
        nlohmann::json device = report["devices"][d];
        double cpuSum = 0.0;
        for (const auto& run : devices[d]["runs"]) {
            cpuSum += run["cpu_ms"].get<double>();
        }
        EXPECT_NEAR(device["avg_cpu_ms"].get<double>(), cpuSum / 3.0, 1e-9);
        EXPECT_GT(device["avg_gpu_ms"].get<double>(), 0.0);
        EXPECT_NEAR(device["speedup"].get<double>(),
                    device["avg_cpu_ms"].get<double>() / device["avg_gpu_ms"].get<double>(), 1e-9);
        for (const char* key : {"avg_cpu_ms", "avg_gpu_ms"}) {
            device.erase(key);
        }
        // The speedup is not erased, so the status must already carry the same ratio that was just
        // checked against the means.
        EXPECT_EQ(device, devices[d]) << "apart from the means, the status's records";
    }
    EXPECT_TRUE(report["generated_at"].is_string());
    const nlohmann::json& summary = report["summary"];
    EXPECT_EQ(summary["device_count"], 3);
    // Three devices with three samples each.
    EXPECT_EQ(summary["sample_count"], 9);
    EXPECT_EQ(summary["all_agree"], true);
    EXPECT_EQ(summary["model_arch"], done["project"]["model_arch"]);
    EXPECT_GT(summary["max_drift_overall"].get<double>(), 0.0);
    EXPECT_LE(summary["avg_drift_mae_overall"].get<double>(), summary["max_drift_overall"].get<double>());
    // sim-tablet's GPU is the fastest, this device's CPU the fastest of the CPUs.
    EXPECT_EQ(summary["perf_cpu"]["metric"], "cpu_avg");
    EXPECT_EQ(summary["perf_cpu"]["device_count"], 3);
    EXPECT_EQ(summary["perf_cpu"]["fastest_device_name"], "standin-pc");
    EXPECT_EQ(summary["perf_cpu"]["slowest_device_name"], "sim-worker");
    EXPECT_EQ(summary["perf_gpu"]["fastest_device_name"], "standin-pc");
    EXPECT_EQ(summary["perf_webgpu_init"]["fastest_ms"], 42.5);
    EXPECT_EQ(summary["perf_webgpu_init"]["slowest_ms"], 88.0);
    EXPECT_NEAR(summary["perf_webgpu_init"]["slowdown_ratio"].get<double>(), 88.0 / 42.5, 1e-12);
    EXPECT_EQ(summary["cross_device_ready"], true);
    EXPECT_EQ(summary["all_cpu_cross_agree"], true);
    EXPECT_EQ(summary["all_gpu_cross_agree"], true);
    ASSERT_EQ(summary["cross_device_samples"].size(), 3u);
    EXPECT_EQ(summary["cross_device_samples"][1], nlohmann::json::parse(R"({"sample_id": "s1", "sample_name": "second",
        "cpu_device_count": 3, "cpu_match": true, "gpu_device_count": 3, "gpu_match": true})"));

    // The same run again gives the same figures.
    const nlohmann::json again = runToEnd()["devices"];
    EXPECT_EQ(again[1]["runs"], devices[1]["runs"]);
}

TEST_F(Telemetry, MismatchSwitchGivesEachDeviceItsOwnOutputDigests) {
    // The switch is set before the run, whose records carry the digests.
    ASSERT_EQ(control(R"({"telemetry_mismatch": true})"), 0);
    readyProject();
    hostWithWorkers();
    const nlohmann::json devices = runToEnd()["devices"];
    ASSERT_EQ(devices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(devices[0]["runs"][i]["output_sha256_cpu"], devices[1]["runs"][i]["output_sha256_cpu"]);
        EXPECT_NE(devices[0]["runs"][i]["output_sha256_gpu"], devices[1]["runs"][i]["output_sha256_gpu"]);
    }
    const nlohmann::json summary = aggregate()["summary"];
    EXPECT_EQ(summary["all_cpu_cross_agree"], false);
    EXPECT_EQ(summary["all_gpu_cross_agree"], false);
    // The list names the devices that differ from this one, which serves as the reference and is
    // not listed itself.
    EXPECT_EQ(summary["cross_device_samples"][0]["cpu_mismatch_devices"],
              nlohmann::json::parse(R"(["sim-worker", "sim-tablet"])"));
}

// A device needs 5000 ms times its pace: 3500 for sim-worker, 4250 for sim-tablet and 5000 for
// this one. The finished runs are the whole thirds of its progress. At 3600 ms this device stands
// at 0.72, and 0.72 * 3 = 2.16 gives two runs with the third under way; sim-tablet has 0.847 * 3 =
// 2.54, also two.
TEST_F(Telemetry, EachDeviceRunsAtItsOwnPace) {
    readyProject();
    hostWithWorkers();
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalInferReportStartRun>(), 0);
    // 3.6 s of 5: sim-worker (pace 0.7) is done, sim-tablet (0.85) has run two samples, this device two.
    ASSERT_EQ(control(R"({"advance_ms": 3600})"), 0);
    const nlohmann::json status = telemetryStatus();
    EXPECT_EQ(status["running"], true);
    const nlohmann::json& devices = status["devices"];
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]["state"], "running");
    EXPECT_NEAR(devices[0]["progress"].get<double>(), 0.72, 1e-9);
    EXPECT_EQ(devices[0]["runs"].size(), 2u);
    EXPECT_EQ(devices[0]["detail"], "Sample 3/3");
    EXPECT_EQ(devices[1]["state"], "complete");
    EXPECT_EQ(devices[1]["progress"], 1.0);
    EXPECT_EQ(devices[1]["runs"].size(), 3u);
    EXPECT_TRUE(devices[1].contains("completed_at"));
    EXPECT_EQ(devices[2]["state"], "running");
    EXPECT_NEAR(devices[2]["progress"].get<double>(), 3600.0 / 4250.0, 1e-9);
    EXPECT_EQ(devices[2]["runs"].size(), 2u);
    EXPECT_FALSE(devices[2].contains("completed_at"));
    // The aggregate while the run goes on compares the samples every device has run so far.
    EXPECT_EQ(aggregate()["summary"]["cross_device_samples"][2]["cpu_device_count"], 1);
    EXPECT_EQ(aggregate()["summary"]["all_cpu_cross_agree"], false);
}

TEST_F(Telemetry, AnAggregateWithoutProjectLeavesThePayloadToTheApplication) {
    ASSERT_EQ(control(R"({"telemetry_aggregate": "no_project"})"), 0);
    readyProject();
    hostWithWorkers();
    const nlohmann::json devices = runToEnd()["devices"];
    const nlohmann::json report = aggregate();
    EXPECT_TRUE(report["project"].is_null());
    // In this mode the report passes on the records just as the status has them, without the means
    // that the full report adds.
    EXPECT_EQ(report["devices"], devices);
    for (const char* key : {"model_arch", "perf_cpu", "perf_gpu", "cross_device_ready", "cross_device_samples"}) {
        EXPECT_FALSE(report["summary"].contains(key)) << key;
    }
    // The mode takes effect on the next aggregate, with no new run. An unknown mode is refused
    // with -1.
    ASSERT_EQ(control(R"({"telemetry_aggregate": "full"})"), 0);
    EXPECT_EQ(aggregate()["project"]["id"], telemetryStatus()["project"]["id"]);
    EXPECT_EQ(control(R"({"telemetry_aggregate": "lean"})"), -1);
}

TEST_F(Telemetry, ResultsStayWithTheirProject) {
    const std::string id = readyProject();
    const nlohmann::json devices = runToEnd()["devices"];
    ASSERT_EQ(devices.size(), 1u) << "alone, this device runs by itself";

    // Opening a second project must hide the results of the first without losing them. The new one
    // has no model, so its start is refused, and opening the first again brings back the same
    // records.
    const std::string other = create("Other", "", 0)["id"];
    ASSERT_EQ(call<KessalExport::KessalInferReportOpenProject>(other.c_str()), 0);
    EXPECT_EQ(telemetryStatus()["devices"], nlohmann::json::array());
    EXPECT_EQ(call<KessalExport::KessalInferReportStartRun>(), -1);
    EXPECT_EQ(globalError(), "Import a .entity model first");
    ASSERT_EQ(call<KessalExport::KessalInferReportOpenProject>(id.c_str()), 0);
    EXPECT_EQ(telemetryStatus()["devices"], devices);
}

TEST_F(Telemetry, WorkerJoinsAScannedHostAndLeavesTheStartToIt) {
    readyProject();
    ASSERT_EQ(call<KessalExport::KessalInferReportScanStart>(), 0);
    // The scan goes on after the start call has returned, so the list of peers is read once
    // scanning has ended.
    ASSERT_TRUE(waitFor([] { return telemetryStatus()["scanning"] == false; }));
    EXPECT_EQ(telemetryStatus()["scan_peers"],
              nlohmann::json::parse(R"([{"ip": "192.0.2.42", "device": "sim-desk", "title": "Sim bench",
                                         "port": 17484}])"));
    ASSERT_EQ(call<KessalExport::KessalInferReportJoin>("192.0.2.42", 17484), 0);
    const nlohmann::json status = telemetryStatus();
    EXPECT_EQ(status["role"], "worker");
    EXPECT_EQ(status["host_addr"], "192.0.2.42");
    // The project is open and has its model and samples, so the role of worker is what refuses the
    // start.
    EXPECT_EQ(call<KessalExport::KessalInferReportStartRun>(), -1);
    EXPECT_EQ(globalError(), "Only the host starts the benchmark");
}

// Without an error the key is missing altogether, so a reader has to test for its presence.
// Setting the switch to null takes the key away again.
TEST_F(Telemetry, StatusErrorShowsOnlyWhileSwitchedOn) {
    EXPECT_FALSE(telemetryStatus().contains("error"));
    ASSERT_EQ(control(R"({"telemetry_error": "Worker lost"})"), 0);
    EXPECT_EQ(telemetryStatus()["error"], "Worker lost");
    ASSERT_EQ(control(R"({"telemetry_error": null})"), 0);
    EXPECT_FALSE(telemetryStatus().contains("error"));
}

}  // namespace
