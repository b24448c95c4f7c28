#pragma once

#include <QWidget>

class QVBoxLayout;

// The scene runner's bottom panel: a translucent dark card with rounded top corners and a thin light border that
// holds the control pad (an empty box kEmptyHeight high until the pad is put in), over a bar kHintHeight high
// with the centred hint.
class SceneRunnerBottomPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEmptyHeight = 120;
    static constexpr int kHintHeight = 46;

    explicit SceneRunnerBottomPanel(QWidget* parent = nullptr);

    // Puts the widget in the card in place of what was there.
    void setContent(QWidget* widget);
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_card;
    QWidget* m_content;
};
