#pragma once

#include <QColor>
#include <QWidget>

#include "models/ai_task_record.h"

class QLabel;
class WrapLayout;

// The pipeline's state in one line: the status label in its colour over a faint card of the same colour, the
// model's approximate size, and a row of status dots (HF, and for a convertible model .entity, Standalone and
// Tested).
class PipelineOverviewCard : public QWidget {
    Q_OBJECT

public:
    explicit PipelineOverviewCard(QWidget* parent = nullptr);

    void setEntry(const ModelCatalogEntry& entry, bool tested);
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tone;
    QString m_shownKey;  // the label and the dots last built
    QLabel* m_status;
    QLabel* m_size;
    WrapLayout* m_dots;  // wraps where the sheet is narrow
};
