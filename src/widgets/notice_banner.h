#pragma once

#include <QWidget>

class AppNoticeController;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;

// The card of the current notice, slid and faded in at the top of the notice host. Hidden while there is no
// notice, so clicks reach what lies below.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    NoticeBanner(AppNoticeController& controller, QWidget* parent);

    // Lays the banner out across the host's width.
    void placeIn(const QSize& hostSize);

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
    QPushButton* m_action;
    QToolButton* m_close;
    QGraphicsOpacityEffect* m_opacity;
    QVariantAnimation* m_slide;
    QVariantAnimation* m_fade;
    QSize m_hostSize;
    bool m_error = false;
    double m_slideProgress = 1.0;
};
