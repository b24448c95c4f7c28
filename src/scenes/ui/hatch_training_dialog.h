#pragma once

#include <memory>

#include <QFuture>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "scenes/hatch_training_reveal.h"
#include "scenes/ui/hatch_reveal_timer.h"

class AudioStore;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QVariantAnimation;

// The hatch training of a new buddy as a modal dialog: one transcript line every 56 ms under a status line and a
// progress bar; once all are shown "OK" closes it, and the next tick seals the link with the connection sound and a
// short pulse. A tap outside does not close it.
class HatchTrainingDialog : public QWidget {
    Q_OBJECT

public:
    HatchTrainingDialog(QStringList lines, AudioStore& audio, std::unique_ptr<HatchRevealTimer> timer,
                        QWidget* parent = nullptr);
    ~HatchTrainingDialog() override;

    const HatchTrainingReveal& reveal() const { return m_reveal; }

    // The content area of 560 × 440 with the title row and the button around it, shrunk to fit by the navigator.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();
    void appendLine(const QString& line);
    void complete();
    void rebuild();
    void scrollToEnd();

    QStringList m_lines;
    int m_audience;
    AudioStore& m_audio;
    std::unique_ptr<HatchRevealTimer> m_timer;
    HatchTrainingReveal m_reveal;
    bool m_started = false;
    double m_pulseValue = 0;

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_status;
    QProgressBar* m_progress;
    QLabel* m_ting;
    QTextEdit* m_transcript;
    QPushButton* m_button;
    QVariantAnimation* m_pulse;
    QVariantAnimation* m_scroll;
};

// Shows the hatch training of the buddy with that id over the context's route; completes when "OK" closes it.
// Without a navigator it completes at once.
QFuture<QVariant> showBuddyNeuralTrainingDialog(QWidget* context, const QString& id, AudioStore& audio,
                                                std::unique_ptr<HatchRevealTimer> timer = nullptr);
