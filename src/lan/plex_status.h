#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/kessal_json_fwd.h"
#include "models/ai_inference_backend.h"

// One host a LAN scan found.
struct PlexScanHit {
    QString ip;             // "" when absent
    std::int32_t port = 0;  // the status's port when absent
    QString device = QStringLiteral("host");
    QString repoId;
    QString backend;
    QString slotsFree = QStringLiteral("?");

    bool operator==(const PlexScanHit&) const = default;
};

// One client joined to this device's host.
struct PlexClient {
    QString device = QStringLiteral("client");
    QString slotId;

    bool operator==(const PlexClient&) const = default;
};

// The engine's multiplex status, read leniently: a missing key, JSON null or a value of another kind takes the
// default below; a flag is set only by JSON true; values "shown as text" take any JSON kind.
struct PlexStatus {
    static constexpr std::int32_t kDefaultPort = 17485;

    bool hosting = false;
    bool connected = false;
    std::int32_t port = kDefaultPort;
    QStringList localIps;  // the texts of the list
    bool scanning = false;
    double scanProgress = 0.0;  // 0 or less: no known progress
    QString scanDetail;
    std::vector<PlexScanHit> scanHits;  // the objects of the list, in order
    QString remoteHost;
    QString remoteRepo = QStringLiteral("model");
    QString remoteBackend;
    QString repoId;
    std::optional<QString> backend;  // none: the host tab shows the word of its own choice
    std::int32_t slotsUsed = 0;
    std::optional<std::int32_t> slotsMax;  // none: the host tab's own slot count
    std::vector<PlexClient> clients;       // the objects of the list, in order
    std::int64_t streamSeq = 0;
    QString streamText;
    bool streamDone = false;
    bool streamActive = false;

    // Any JSON value; a value that is not an object reads as the empty record.
    static PlexStatus fromJson(const KessalJson& status);

    bool operator==(const PlexStatus&) const = default;
};

// The multiplex's word for a backend: "cpu", "gpu" or "cpu_simd".
QString plexBackendWord(AIInferenceBackend backend);
