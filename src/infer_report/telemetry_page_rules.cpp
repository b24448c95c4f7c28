/*
 * Turns a status reply, chosen paths and progress values into the labels, yes/no answers and bar
 * values a page displays. Nothing is kept between calls and no argument is changed, so the
 * functions can be called in any order. Missing titles, states and paths have fallback texts.
 */
#include "infer_report/telemetry_page_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/json_member.h"
#include "infer_report/telemetry_status.h"

namespace telemetry_page_rules {
QString fileNameOf(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so with neither one the cut is -1 and mid(0)
    // keeps the whole text. "a/b\c.entity" gives "c.entity".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString entityZoneLabel(const std::optional<QString>& entityPath, const telemetry_status::Status& status) {
    if (entityPath) {
        return QStringLiteral("Entity: ") + fileNameOf(*entityPath);
    }
    if (status.hasProject()) {
        const auto file = status.project.find("entity_file");
        // A null "entity_file" counts as no saved entity, just like a missing key.
        if (file != status.project.end() && !file->is_null()) {
            return QStringLiteral("Entity: model.entity (saved)");
        }
    }
    return QStringLiteral("Upload .entity");
}

QString samplesZoneLabel(const std::optional<QString>& samplesPath, const telemetry_status::Status& status) {
    if (!samplesPath && status.samplesCount < 1) {
        return QStringLiteral("Upload samples.json");
    }
    QString label = QStringLiteral("Samples loaded");
    if (status.samplesCount >= 1) {
        label += QStringLiteral(" (%1)").arg(status.samplesCount);
    }
    return label;
}

std::optional<QString> firstPathEndingWith(const QStringList& paths, const QString& ending) {
    for (const QString& path : paths) {
        // Only the path is lower-cased, so `ending` must itself be lower case or nothing matches.
        if (!path.isEmpty() && path.toLower().endsWith(ending)) {
            return path;
        }
    }
    return std::nullopt;
}

bool canHost(const telemetry_status::Status& status) {
    return status.hasProject();
}

bool canScan(const telemetry_status::Status& status) {
    return !status.scanning;
}

bool canStartRun(const telemetry_status::Status& status) {
    return status.hasProject() && !status.running && status.role == QLatin1String("host");
}

QString sessionTitle(const telemetry_status::Status& status) {
    const QString title = status.projectText("title");
    return title.isEmpty() ? QStringLiteral("No project selected") : title;
}

QString sessionStateLine(const telemetry_status::Status& status) {
    const QString state = status.projectText("state");
    // One arg call with three texts fills the places in a single pass, so a "%1" inside a device
    // name stays as it is.
    return QStringLiteral("State: %1 · Role: %2 · %3")
        .arg(state.isEmpty() ? QStringLiteral("—") : state, status.role, status.deviceName);
}

QString connectedHostLine(const telemetry_status::Status& status) {
    if (status.role != QLatin1String("worker") || status.hostAddr.isEmpty()) {
        return {};
    }
    return QStringLiteral("Connected to host ") + status.hostAddr;
}

QString joinAtText(const telemetry_status::Status& status) {
    if (status.localIps.isEmpty()) {
        return {};
    }
    QStringList lines{QStringLiteral("Workers join at:")};
    for (const QString& ip : status.localIps) {
        lines << QStringLiteral("  %1:%2").arg(ip).arg(status.port);
    }
    return lines.join(QLatin1Char('\n'));
}

double barFraction(double progress) {
    // std::clamp hands NaN back unchanged, hence the test before it.
    return std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
}

QString roundedPercent(double progress) {
    // The 1e15 limits keep the cast within long long. Nothing is clamped to 100 here: 1.5 gives
    // "150%", while barFraction stops at 1. Infinity gives "0%".
    const double percent = std::isfinite(progress) ? std::clamp(std::round(progress * 100.0), -1e15, 1e15) : 0.0;
    return QString::number(static_cast<long long>(percent)) + QLatin1Char('%');
}

QString deviceProgressLine(const KessalJson& device) {
    const std::string state = json_member::stringAt(device, "state").value_or(std::string());
    QString line = state.empty() ? QStringLiteral("—") : QString::fromStdString(state);
    // A detail that is not a string is left out; an empty string still adds the separator.
    if (device.contains("detail") && device["detail"].is_string()) {
        line += QStringLiteral(" · ") + QString::fromStdString(device["detail"].get<std::string>());
    }
    return line;
}

}  // namespace telemetry_page_rules
