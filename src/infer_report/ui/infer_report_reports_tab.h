#pragma once

#include <QWidget>

#include "base/kessal_json.h"

class InferReportController;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The Reports tab: Export PDF and Save as…, the cross-device card, one card per device of the status and the
// engine's aggregate reply as it came, as raw JSON in a section that starts closed. The cards and the raw JSON are
// rebuilt only while the tab is shown and only when the devices or the aggregate (apart from its "generated_at")
// changed; a hidden tab asks the engine for nothing.
class InferReportReportsTab : public QWidget {
    Q_OBJECT

public:
    explicit InferReportReportsTab(InferReportController& controller, QWidget* parent = nullptr);

    // The export buttons always follow the page; the rest only when `shown`.
    void refresh(bool shown);

    QPushButton* exportButton() const { return m_export; }
    QPushButton* saveAsButton() const { return m_saveAs; }
    QProgressBar* exportSpinner() const { return m_spinner; }
    QWidget* cards() const { return m_cards; }
    QToolButton* rawToggle() const { return m_rawToggle; }
    QPlainTextEdit* rawJson() const { return m_raw; }

private:
    void rebuildCards(const KessalJson& devices);
    void holdExportFocus();

    InferReportController& m_controller;
    QPushButton* m_export = nullptr;
    QProgressBar* m_spinner = nullptr;
    QPushButton* m_saveAs = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QToolButton* m_rawToggle = nullptr;
    QPlainTextEdit* m_raw = nullptr;
    // The export button that had the focus when the running export began.
    QPushButton* m_focusAfterExport = nullptr;
    // What the cards show, and the aggregate the raw JSON shows without its "generated_at"; null before the first
    // showing.
    KessalJson m_shownDevices;
    KessalJson m_shownAggregate;
};
