#pragma once

#include <QWidget>

class AppNoticeController;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QVariantAnimation;

// The card of the current notice, slid and faded in at the top of the notice host. Only its action and close
// buttons take the pointer: they sit in a widget of their own over the card, and the card lets every other press
// through to what lies below (a tab under the notice stays usable). Hidden while there is no notice.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    NoticeBanner(AppNoticeController& controller, QWidget* parent);

    // Lays the banner out across the host's width.
    void placeIn(const QSize& hostSize);
    // Raises the card and its buttons above the host's other children.
    void raiseInHost();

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
    // A child of the host, kept over the card.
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
