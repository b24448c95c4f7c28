#pragma once

#include <cstdint>

#include <QAbstractButton>
#include <QColor>

class QLabel;

// A filter pill of the powers tab: its label over its count; the selected pill is tinted in its colour and its
// label is bright, the others are dim.
class EchoEmojiPowerPill : public QAbstractButton {
    Q_OBJECT

public:
    EchoEmojiPowerPill(const QString& label, const QColor& color, QWidget* parent = nullptr);

    void setState(std::int64_t count, bool selected);
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_selected = false;
    QLabel* m_label;
    QLabel* m_count;
};
