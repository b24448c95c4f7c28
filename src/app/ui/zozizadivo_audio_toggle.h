#pragma once

#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QString>

// A pill-shaped on/off button: the icon and label of the current state on a dark rounded box. It keeps no state
// of its own: a tap runs the owner's action, and the owner sets the new flag.
class ZoziZadivoAudioToggle : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 18;

    ZoziZadivoAudioToggle(bool on, std::function<void()> onTap, QString onLabel, QString offLabel, QIcon onIcon,
                          QIcon offIcon, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    // The label and icon colour of the current state.
    const QString& currentLabel() const { return m_on ? m_onLabel : m_offLabel; }
    QColor iconColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;

    bool m_on;
    std::function<void()> m_onTap;
    QString m_onLabel;
    QString m_offLabel;
    QIcon m_onIcon;
    QIcon m_offIcon;
    bool m_hovered = false;
};
