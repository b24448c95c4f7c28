#pragma once

#include <QLabel>
#include <QStringList>

// A plain-text label wrapped at word bounds onto at most `maxLines` lines; text that does not fit ends the last
// line with an ellipsis. Its height follows its width; text() stays whole.
class EchoClampedLabel : public QLabel {
    Q_OBJECT

public:
    EchoClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    // The lines drawn at a width.
    QStringList linesFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maxLines;
};
