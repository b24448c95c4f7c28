/*
 * Checks the rules that turn a telemetry Status into what the page enables and displays. statusOf
 * builds a Status from a JSON literal through statusFromJson, so these cases also depend on how
 * that parser treats missing and null keys. The remaining tests pass plain numbers, path lists or
 * raw device JSON straight to the rule functions. No controller or engine takes part, and each
 * case stands on its own.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "infer_report/telemetry_page_rules.h"
#include "infer_report/telemetry_status.h"

namespace rules = telemetry_page_rules;
using telemetry_status::Status;

namespace {

// Goes through the real parser instead of filling fields by hand, so an empty object yields the
// parser's own defaults.
Status statusOf(const char* json) {
    return telemetry_status::statusFromJson(nlohmann::ordered_json::parse(json));
}

}  // namespace

TEST(TelemetryPageRules, SessionControlsFollowProjectRoleRunAndScan) {
    struct Case {
        const char* status;
        bool host;
        bool start;
        bool scan;
    };
    // Hosting needs a project that is not null, whatever the role. Starting a run needs a project
    // and the host role and no run in progress; a scan does not block it. Scanning is refused just
    // while another scan is going on, so it is open even without a project.
    const std::vector<Case> cases{
        {R"({})", false, false, true},
        {R"({"role": "host"})", false, false, true},
        {R"({"project": {"id": "a"}})", true, false, true},
        {R"({"project": {"id": "a"}, "role": "host"})", true, true, true},
        {R"({"project": {"id": "a"}, "role": "worker"})", true, false, true},
        {R"({"project": {"id": "a"}, "role": "host", "running": true})", true, false, true},
        {R"({"project": null, "role": "host", "scanning": true})", false, false, false},
        {R"({"project": {"id": "a"}, "role": "host", "scanning": true})", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const Status status = statusOf(c.status);
        EXPECT_EQ(rules::canHost(status), c.host);
        EXPECT_EQ(rules::canStartRun(status), c.start);
        EXPECT_EQ(rules::canScan(status), c.scan);
    }
}

TEST(TelemetryPageRules, PercentsAreRoundedAndBarsClamped) {
    // Text is rounded but not clamped, so 1.5 reads 150%. 0.005 is half a percent and rounds up to
    // 1%, while -0.004 rounds to zero and must not show as -0%.
    const std::vector<std::pair<double, QString>> percents{{0.456, "46%"}, {0.0, "0%"},   {0.005, "1%"},
                                                           {1.0, "100%"},  {1.5, "150%"}, {-0.004, "0%"}};
    for (const auto& [progress, text] : percents) {
        EXPECT_EQ(rules::roundedPercent(progress), text) << progress;
    }
    // NaN has no rounded value, so it needs an explicit fallback to zero.
    EXPECT_EQ(rules::roundedPercent(std::nan("")), "0%");
    // Unlike the text, the bar is held between 0 and 1. NaN compares false with both bounds, so a
    // plain clamp would let it through; it has to become 0.
    EXPECT_EQ(rules::barFraction(1.5), 1.0);
    EXPECT_EQ(rules::barFraction(-1.0), 0.0);
    EXPECT_EQ(rules::barFraction(std::nan("")), 0.0);
    EXPECT_EQ(rules::barFraction(0.25), 0.25);
}

TEST(TelemetryPageRules, SessionLinesNameProjectRoleAndAddresses) {
    // An empty status shows the fallbacks: a dash for the state, idle for the role, a generic
    // device name, and no address lines.
    const Status idle = statusOf(R"({})");
    EXPECT_EQ(rules::sessionTitle(idle), "No project selected");
    EXPECT_EQ(rules::sessionStateLine(idle), "State: — · Role: idle · This device");
    EXPECT_EQ(rules::connectedHostLine(idle), "");
    EXPECT_EQ(rules::joinAtText(idle), "");

    const Status worker = statusOf(R"({"project": {"title": "Bench", "state": "ready"}, "role": "worker",
        "host_addr": "10.0.0.7", "device_name": "pc", "local_ips": ["10.0.0.2", "10.0.0.3"], "port": 17500})");
    EXPECT_EQ(rules::sessionTitle(worker), "Bench");
    EXPECT_EQ(rules::sessionStateLine(worker), "State: ready · Role: worker · pc");
    EXPECT_EQ(rules::connectedHostLine(worker), "Connected to host 10.0.0.7");
    EXPECT_EQ(rules::joinAtText(worker), "Workers join at:\n  10.0.0.2:17500\n  10.0.0.3:17500");
    // A host address alone is not enough: with the host role the line stays empty.
    EXPECT_EQ(rules::connectedHostLine(statusOf(R"({"role": "host", "host_addr": "10.0.0.7"})")), "");
}

TEST(TelemetryPageRules, ZoneLabelsNameWhatIsImported) {
    // One path serves both label functions, so each row shows how the entity and the samples label
    // react to the same input.
    struct Case {
        std::optional<QString> path;
        const char* status;
        QString entity;
        QString samples;
    };
    // A freshly chosen path wins over the saved file name: net.entity replaces model.entity and
    // drops the "(saved)" mark. Only the last path component is shown, with either slash style.
    // For samples the path counts merely as present: with a count of 0 the label is "Samples
    // loaded" without a number, and without a path a count of 3 is enough to say so.
    const std::vector<Case> cases{
        {std::nullopt, R"({"project": {"id": "a"}})", "Upload .entity", "Upload samples.json"},
        {std::nullopt, R"({"project": {"entity_file": "model.entity"}, "samples_count": 3})",
         "Entity: model.entity (saved)", "Samples loaded (3)"},
        {std::nullopt, R"({"project": {"entity_file": null}})", "Upload .entity", "Upload samples.json"},
        {"/tmp/x/net.entity", R"({"project": {"entity_file": "model.entity"}, "samples_count": 0})",
         "Entity: net.entity", "Samples loaded"},
        {"C:\\data\\b.entity", R"({"samples_count": 2})", "Entity: b.entity", "Samples loaded (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const Status status = statusOf(c.status);
        EXPECT_EQ(rules::entityZoneLabel(c.path, status), c.entity);
        EXPECT_EQ(rules::samplesZoneLabel(c.path, status), c.samples);
    }
}

TEST(TelemetryPageRules, ADropTakesTheFirstFileWithTheEnding) {
    struct Case {
        QStringList paths;
        QString ending;
        std::optional<QString> taken;
    };
    // The ending is compared without regard to case, so S.JSON matches .json and is returned with
    // its spelling kept. It must be at the very end, which rules out x.entity.bak. With two
    // matches the earlier one wins, and an empty path or an empty list yields nothing.
    const std::vector<Case> cases{
        {{"/a/S.JSON"}, ".json", "/a/S.JSON"},
        {{"/a/x.txt", "/a/one.entity", "/a/two.entity"}, ".entity", "/a/one.entity"},
        {{"", "/a/x.entity.bak"}, ".entity", std::nullopt},
        {{}, ".json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.join(',').toStdString());
        EXPECT_EQ(rules::firstPathEndingWith(c.paths, c.ending), c.taken);
    }
}

TEST(TelemetryPageRules, ADeviceRowShowsStateAndDetail) {
    EXPECT_EQ(
        rules::deviceProgressLine(nlohmann::ordered_json::parse(R"({"state": "running", "detail": "Sample 2/3"})")),
        "running · Sample 2/3");
    EXPECT_EQ(rules::deviceProgressLine(nlohmann::ordered_json::parse(R"({"state": "queued"})")), "queued");
    // A detail that is not a string is dropped, and a missing state becomes a dash, so just the
    // dash is left.
    EXPECT_EQ(rules::deviceProgressLine(nlohmann::ordered_json::parse(R"({"detail": 3})")), "—");
}
