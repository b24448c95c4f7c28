#pragma once

#include <memory>

#include <QWidget>

#include "infer_report/infer_report_controller.h"
#include "infer_report/ui/infer_report_project_tab.h"

class InferReportReportsTab;
class InferReportSessionTab;
class KessalEngine;
class QLabel;
class QStackedWidget;
class QTabBar;

// The page "Inference Telemetry" over the shared engine: a busy bar while it boots, then the app bar, the tabs
// "Project", "Session" and "Reports", the page error line and the three tabs' views, all read from
// InferReportController. Leaving the page stops only its poll: hosting, a scan or a join go on in the engine.
class InferReportPage : public QWidget {
    Q_OBJECT

public:
    // Over the shared engine, with the desktop's PDF export (infer_report_page_desktop.cpp).
    explicit InferReportPage(QWidget* parent = nullptr);
    // Services left empty take the screen's (notices, the delete dialog, the widget's lifetime); `pickFile`
    // likewise (the platform's file dialog). The export's steps come only from `services`.
    InferReportPage(KessalEngine& engine, InferReportServices services, TelemetryFilePicker pickFile = {},
                    QWidget* parent = nullptr);
    ~InferReportPage() override;

    InferReportController& controller() const { return *m_controller; }
    QTabBar* tabs() const { return m_tabs; }
    InferReportProjectTab* projectTab() const { return m_project; }
    InferReportSessionTab* sessionTab() const { return m_session; }
    InferReportReportsTab* reportsTab() const { return m_reports; }
    // The page error line's text; empty while it is hidden.
    QString errorText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::unique_ptr<InferReportController> m_controller;
    QStackedWidget* m_root = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_views = nullptr;
    InferReportProjectTab* m_project = nullptr;
    InferReportSessionTab* m_session = nullptr;
    InferReportReportsTab* m_reports = nullptr;
};
