#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "base/kessal_json_fwd.h"
#include "engine/edge_failure_log.h"
#include "lan/zarnik_mesh_status.h"

class KessalEngine;

// The Zarnik Link sheet's state and actions, without widgets: the last mesh status, the error line and the
// address field's text. Every action but the auto-reply switch and Disconnect first sends the open chat's mesh
// profile to the engine; every action that reaches the engine reads the status again. The mesh lives in the
// engine, so an open channel and linked peers outlast the sheet.
class ZarnikLinkSheetState : public QObject {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 400;

    // `meshProfile` gives the open chat's mesh profile. pollIntervalMs 0: no poll timer (tests call refresh()).
    ZarnikLinkSheetState(KessalEngine& engine, std::function<KessalJson()> meshProfile,
                         int pollIntervalMs = kPollIntervalMs, QObject* parent = nullptr);

    // Sends the profile, reads the status and starts the poll.
    void start();
    // Reads the status; a reply that cannot be read keeps the last one.
    void refresh();

    const ZarnikMeshStatus& status() const { return m_status; }
    const std::optional<QString>& error() const { return m_error; }
    void setAddressText(const QString& text) { m_addressText = text; }

    // The channel switch: open the channel on the mesh port, or close it.
    void host(bool on);
    // Joins the given host, else the field's address; the given port, else the mesh port.
    void join(const std::optional<QString>& host = std::nullopt, std::optional<int> port = std::nullopt);
    void scan();
    void setAutoRelay(bool on);
    // Drops the linked peers; the channel stays open.
    void disconnectPeers();

signals:
    void changed();

private:
    void pushProfile();
    void fail(const QString& text);
    void clearError();
    // Runs an engine step; what it throws goes to the error line.
    void guarded(const std::function<void()>& step);

    KessalEngine& m_engine;
    std::function<KessalJson()> m_meshProfile;
    QTimer m_poll;
    ZarnikMeshStatus m_status;
    std::optional<QString> m_error;
    QString m_addressText;
    EdgeFailureLog m_failures;
};
