#pragma once

#include <QWidget>

struct CrossDeviceAggregate;
class QLabel;

// The Reports tab's cross-device card: whether every device gave the same CPU and GPU outputs, per sample.
class TelemetryCrossDeviceCard : public QWidget {
    Q_OBJECT

public:
    explicit TelemetryCrossDeviceCard(const CrossDeviceAggregate& aggregate, QWidget* parent = nullptr);

    // A verdict tag: the label in the verdict colour on a 15 % tint of it.
    static QLabel* chip(const QString& label, bool ok, QWidget* parent);
    // An 18 px verdict icon and "label: YES" / "label: NO".
    static QWidget* verdictRow(const QString& label, bool ok, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
