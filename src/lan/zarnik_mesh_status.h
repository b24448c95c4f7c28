#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/kessal_json_fwd.h"

// A channel a LAN scan found. Texts are kept only when the entry has them as non-empty text.
struct ZarnikScanPeer {
    std::optional<QString> device;
    std::optional<QString> ip;
    std::optional<int> port;
};

// A linked peer. The remote host, port and lane are any JSON shown as text; null or empty counts as none.
struct ZarnikLinkedPeer {
    std::optional<QString> emojiName;
    std::optional<QString> device;
    std::optional<QString> remoteHost;
    std::optional<QString> remotePort;
    std::optional<QString> lane;
};

// The engine's mesh status record, read leniently: a flag counts only when it is JSON true, a missing key or one
// of another kind takes its default. Auto relay is on only when the engine reports it as JSON true, the same rule
// the chat's relay follows, so the switch never shows on while replies would not be answered.
struct ZarnikMeshStatus {
    static constexpr int kDefaultPort = 17483;

    bool hosting = false;
    bool connected = false;
    int peerCount = 0;
    int port = kDefaultPort;
    QString device = QStringLiteral("this device");
    QStringList localIps;
    bool autoRelay = false;
    bool scanning = false;
    double scanProgress = 0.0;
    QString scanDetail;
    std::vector<ZarnikScanPeer> scanPeers;
    std::vector<ZarnikLinkedPeer> peers;

    static ZarnikMeshStatus fromJson(const KessalJson& record);
};
