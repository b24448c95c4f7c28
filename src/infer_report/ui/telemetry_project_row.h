#pragma once

#include <functional>

#include "widgets/tap_control.h"

#include "infer_report/telemetry_status.h"

class QLabel;
class QToolButton;

// One entry of the project list: title, "id · state", a check mark on the open project and the delete button.
// A click opens the project; an entry without an id can be neither opened nor deleted.
class TelemetryProjectRow : public TapControl {
    Q_OBJECT

public:
    TelemetryProjectRow(const telemetry_status::ProjectEntry& entry, bool open, std::function<void()> onOpen,
                        std::function<void()> onDelete, QWidget* parent = nullptr);

    bool markedOpen() const;
    bool canPress() const override { return m_hasId; }
    void press() override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hasId;
    std::function<void()> m_onOpen;
    QLabel* m_check;
    QToolButton* m_delete;
};
