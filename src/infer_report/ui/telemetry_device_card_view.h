#pragma once

#include <QWidget>

#include "base/kessal_json_fwd.h"

// The card of one device record on the Reports tab: name, platform and progress, hardware, model and GPU start
// lines when the record has them, its detail and one row per run with its drift, timings and agreement mark.
class TelemetryDeviceCardView : public QWidget {
    Q_OBJECT

public:
    explicit TelemetryDeviceCardView(const KessalJson& device, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
