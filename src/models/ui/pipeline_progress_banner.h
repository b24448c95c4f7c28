#pragma once

#include <optional>

#include <QWidget>

#include "base/kessal_json_fwd.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The running job of the sheet's model: a spinner, the headline, the percentage and "Reset" in one row, the
// progress bar (indeterminate while nothing is done) and the engine's detail line under it.
class PipelineProgressBanner : public QWidget {
    Q_OBJECT

public:
    explicit PipelineProgressBanner(QWidget* parent = nullptr);

    void setTask(const KessalJson& task);

    QString headline() const;
    QString percent() const;
    QString detailLine() const;
    // The bar's value as a fraction; none while it runs indeterminate.
    std::optional<double> barValue() const;

signals:
    void resetRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_headline;
    QLabel* m_percent;
    QProgressBar* m_bar;
    QLabel* m_detail;
};
