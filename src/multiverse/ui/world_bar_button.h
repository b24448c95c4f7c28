/*
 * Declares a fixed-size button that paints itself and runs a callback when clicked.
 */
#pragma once

#include <functional>

#include <QAbstractButton>
#include <QIcon>

// A rounded square icon button of the world's top bar.
class WorldBarButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 36;
    // Centred in the 36-pixel side, the icon keeps (36 - 20) / 2 = 8 pixels free around it.
    static constexpr int kIconSize = 20;

    WorldBarButton(const QIcon& icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSide, kSide}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
