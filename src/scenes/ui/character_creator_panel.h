#pragma once

#include <array>

#include <QRgb>
#include <QWidget>

class CharacterColorSwatch;
class CharacterCreatorState;
class QLabel;
class QLineEdit;
class QSlider;
class QStackedWidget;
class QToolButton;

// The parts the Color tab's swatches tint, in swatch order.
enum class CharacterColorPart { body, eyes, stand, sky };

// The creator's bottom block: the panel of the selected tab (Name, Size, Color, Face) in a dark box with rounded
// top corners, above the bar of the four tabs. It tells what the user did; the page changes the state and syncs
// the block from it.
class CharacterCreatorPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTabBarHeight = 46;

    explicit CharacterCreatorPanel(QWidget* parent = nullptr);

    // Enables, highlights and fills the controls from the state; the name field keeps its own text.
    void sync(const CharacterCreatorState& state);
    QString nameText() const;

signals:
    void nameEdited();
    void scalePicked(int scale);
    void colorPicked(CharacterColorPart part, QRgb color);
    void eyeStylePicked(int eyeStyle);
    void tabPicked(int tab);

private:
    QWidget* buildNamePanel();
    QWidget* buildSizePanel();
    QWidget* buildColorPanel();
    QWidget* buildFacePanel();
    QWidget* buildTabBar();
    QWidget* panelBox(const QString& heading, QLabel** headingLabel = nullptr);
    void showNameHeading();

    QStackedWidget* m_panels;
    QLabel* m_nameHeading = nullptr;
    QLineEdit* m_name = nullptr;
    QSlider* m_scale = nullptr;
    QLabel* m_scaleText = nullptr;
    std::array<CharacterColorSwatch*, 4> m_swatches{};
    std::array<QToolButton*, 3> m_eyeStyles{};
    std::array<QToolButton*, 4> m_tabs{};
};
