#pragma once

#include <array>

#include <QWidget>

class AppSpinner;
class QLabel;
class QPushButton;
class QToolButton;

// The creator's top bar over a gradient that fades out downwards: Back, the title, the creation music's mute
// toggle and Done (a spinner while saving); under it the voice bar with the chips "Pop 1" to "Pop 3".
class CharacterCreatorTopBar : public QWidget {
    Q_OBJECT

public:
    explicit CharacterCreatorTopBar(QWidget* parent = nullptr);

    struct Controls {
        bool canGoBack = true;
        bool canDone = false;
        bool saving = false;
        bool canPickVoice = false;
        int voiceBubble = 0;
    };
    void setControls(const Controls& controls);
    void setMuted(bool muted);

signals:
    void backPressed();
    void mutePressed();
    void donePressed();
    void voicePicked(int bubble);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildVoiceBar();
    void elideTitle();

    QToolButton* m_back;
    QLabel* m_title;
    QToolButton* m_mute;
    QPushButton* m_done;
    AppSpinner* m_spinner;
    std::array<QToolButton*, 3> m_voices{};
};
