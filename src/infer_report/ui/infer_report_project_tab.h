#pragma once

#include <functional>
#include <vector>

#include <QFuture>
#include <QString>
#include <QWidget>

#include "infer_report/telemetry_status.h"

class AppSwitch;
class FileImportZone;
class InferReportController;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Opens a file dialog for one file (title, name filter); an empty text when cancelled.
using TelemetryFilePicker = std::function<QFuture<QString>(const QString& title, const QString& filter)>;

// The Project tab: the create form, the project list with open and delete, and the two import zones (a click
// browses, a drop imports the first file with the zone's ending).
class InferReportProjectTab : public QWidget {
    Q_OBJECT

public:
    InferReportProjectTab(InferReportController& controller, TelemetryFilePicker pickFile, QWidget* parent = nullptr);

    void refresh();

    QLineEdit* businessField() const { return m_business; }
    AppSwitch* sweepSwitch() const { return m_sweep; }
    QPushButton* createButton() const { return m_create; }
    FileImportZone* entityZone() const { return m_entityZone; }
    FileImportZone* samplesZone() const { return m_samplesZone; }
    QLabel* noProjectWarning() const { return m_warning; }
    QWidget* projectList() const { return m_list; }

private:
    void rebuildList();
    void pick(const QString& title, const QString& filter, std::function<void(const QString&)> import);
    void dropped(const QStringList& paths, const QString& ending, const QString& missing,
                 const std::function<void(const QString&)>& import);

    InferReportController& m_controller;
    TelemetryFilePicker m_pickFile;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_business = nullptr;
    AppSwitch* m_sweep = nullptr;
    QPushButton* m_create = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listRows = nullptr;
    QLabel* m_warning = nullptr;
    FileImportZone* m_entityZone = nullptr;
    FileImportZone* m_samplesZone = nullptr;
    // What the list shows, so that a poll that changes nothing leaves its rows alone.
    std::vector<telemetry_status::ProjectEntry> m_shownProjects;
    QString m_shownOpenId;
    bool m_listBuilt = false;
};
