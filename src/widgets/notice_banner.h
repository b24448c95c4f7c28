#pragma once

#include <QWidget>

class AppNoticeController;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QVariantAnimation;

// The card of the current notice, slid and faded in at the top of the notice host. The card takes the presses on
// it: the buttons and the card's area sit in widgets of their own over it, while the card's shadow and the
// host's width around it let every press through to what lies below. Hidden while there is no notice, when
// every press reaches the page.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    NoticeBanner(AppNoticeController& controller, QWidget* parent);

    // Lays the banner out across the host's width.
    void placeIn(const QSize& hostSize);
    // Raises the card and its buttons above the host's other children.
    void raiseInHost();
    // Where the shown card rests once slid in, in the host's coordinates; empty while no notice is shown.
    QRect restingCardRect() const;

    static constexpr int kTopOffset = 58;
    static constexpr int kSideMargin = 12;
    static constexpr int kMaxCardWidth = 520;
    static constexpr int kSlideMs = 220;
    static constexpr int kFadeMs = 180;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRect cardRect() const;

    AppNoticeController& m_controller;
    QWidget* m_card;
    QLabel* m_message;
    // The room the buttons take in the card's row.
    QSpacerItem* m_buttonRoom;
    // Children of the host, kept over the card: its area, which keeps presses off the page, and its buttons.
    QWidget* m_cardArea;
    QWidget* m_buttons;
    QPushButton* m_action;
    QToolButton* m_close;
    QGraphicsOpacityEffect* m_opacity;
    QGraphicsOpacityEffect* m_buttonsOpacity;
    QVariantAnimation* m_slide;
    QVariantAnimation* m_fade;
    QSize m_hostSize;
    bool m_error = false;
    double m_slideProgress = 1.0;
};
