#pragma once

#include <functional>

#include <QStringList>

#include "widgets/drop_zone.h"

class QLabel;

// The library's box that takes documents: a tap calls the tap action, files dropped from the desktop go to the
// dropped-files action in drop order. While not enabled it is dim and ignores taps and drops.
class DocsDropZone : public DropZone {
    Q_OBJECT

public:
    DocsDropZone(bool enabled, std::function<void()> tap, std::function<void(const QStringList&)> dropped,
                 QWidget* parent = nullptr);

    void setZoneEnabled(bool enabled) { setZoneOn(enabled); }
    QString text() const;

protected:
    void showEnabled() override;
    QRgb outline() const override;
    int outlineRadius() const override;

private:
    QLabel* m_icon;
    QLabel* m_text;
};
