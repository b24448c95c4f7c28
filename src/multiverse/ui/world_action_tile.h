#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QString>

// A tappable rounded tile of the world's sheets: a cyan icon, a title over a subtitle and a chevron. It is as
// tall as its wrapped texts need.
class WorldActionTile : public QAbstractButton {
    Q_OBJECT

public:
    WorldActionTile(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
