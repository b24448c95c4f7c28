#pragma once

#include <QColor>
#include <QWidget>

// One mark of the pipeline overview: a filled check-circle and the label in the mark's colour when on, an empty
// circle and the label in dim grey when off.
class PipelineStatusDot : public QWidget {
    Q_OBJECT

public:
    PipelineStatusDot(const QString& label, QColor color, bool on, QWidget* parent = nullptr);
};
