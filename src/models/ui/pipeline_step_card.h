#pragma once

#include <QWidget>

class QLabel;

// One numbered step of the pipeline: a round badge with the number (green when done, else amber when active,
// else dim), the title with a green check when done, the description, and the step's body under them. The
// border is amber while the step is active, else green when done, else faint.
class PipelineStepCard : public QWidget {
    Q_OBJECT

public:
    PipelineStepCard(int number, QWidget* body, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& description);
    void setFlags(bool done, bool active);

    QString title() const;
    bool isDone() const { return m_done; }
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_badge;
    QLabel* m_title;
    QLabel* m_check;
    QLabel* m_description;
    bool m_done = false;
    bool m_active = false;
};
