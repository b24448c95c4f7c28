#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A numbered card of a swarm panel: a header with the step number in a 22 × 22 circle, the bold title over the
// small dim subtitle and the trailing item at its right (if any); 12 below, the content across the full width.
class SwarmStepCard : public QWidget {
    Q_OBJECT

public:
    // Takes the content and the trailing item (may be null) over.
    SwarmStepCard(int step, const QString& title, const QString& subtitle, QWidget* content, QWidget* trailing,
                  QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_content;
};
