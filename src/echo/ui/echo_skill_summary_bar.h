#pragma once

#include <string>

#include <QWidget>

#include "echo/echo_unlock_catalog.h"

class QLabel;
class QProgressBar;

// The skills tab's head: the unlocked count out of the total with the percentage, the party hint, and a progress
// bar at the same ratio.
class EchoSkillSummaryBar : public QWidget {
    Q_OBJECT

public:
    explicit EchoSkillSummaryBar(QWidget* parent = nullptr);

    void setSummary(const EchoSkillSummary& summary, const std::string& hint);

private:
    QLabel* m_count;
    QLabel* m_percent;
    QLabel* m_hint;
    QProgressBar* m_bar;
};
