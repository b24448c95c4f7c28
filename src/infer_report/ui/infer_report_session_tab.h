#pragma once

#include <QWidget>

class InferReportController;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TelemetryRowList;

// The Session tab: the project and role, the run's progress, hosting with its join addresses, workers and
// device progress, the LAN scan with the hosts found, the typed host and the benchmark start. Everything is read
// from the page's last status reply.
class InferReportSessionTab : public QWidget {
    Q_OBJECT

public:
    explicit InferReportSessionTab(InferReportController& controller, QWidget* parent = nullptr);

    void refresh();

    QLabel* hostLine() const { return m_connected; }
    QProgressBar* runBar() const { return m_runBar; }
    QLabel* hostingLine() const { return m_hostingLine; }
    QLabel* joinAt() const { return m_joinAt; }
    QPushButton* hostButton() const { return m_host; }
    QLabel* workersHeading() const { return m_workersHeading; }
    TelemetryRowList* workers() const { return m_workers; }
    TelemetryRowList* deviceProgress() const { return m_devices; }
    QPushButton* scanButton() const { return m_scan; }
    QProgressBar* scanBar() const { return m_scanBar; }
    TelemetryRowList* scanPeers() const { return m_peers; }
    QLineEdit* hostField() const { return m_hostField; }
    QPushButton* joinButton() const { return m_join; }
    QPushButton* startButton() const { return m_start; }

private:
    void refreshHosting();
    void refreshScan();

    InferReportController& m_controller;
    QLabel* m_title = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_connected = nullptr;
    QProgressBar* m_runBar = nullptr;
    QLabel* m_runDetail = nullptr;
    QWidget* m_hosting = nullptr;
    QLabel* m_hostingLine = nullptr;
    QLabel* m_joinAt = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_workersHeading = nullptr;
    QLabel* m_noWorkers = nullptr;
    TelemetryRowList* m_workers = nullptr;
    QLabel* m_devicesHeading = nullptr;
    TelemetryRowList* m_devices = nullptr;
    QPushButton* m_host = nullptr;
    QPushButton* m_scan = nullptr;
    QProgressBar* m_scanBar = nullptr;
    QLabel* m_scanDetail = nullptr;
    TelemetryRowList* m_peers = nullptr;
    QLineEdit* m_hostField = nullptr;
    QPushButton* m_join = nullptr;
    QPushButton* m_start = nullptr;
};
