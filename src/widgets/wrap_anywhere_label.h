#pragma once

#include <QLabel>

class QTextLayout;

// Plain text wrapped at word boundaries and, where one word is wider than the line (a path, a long name), inside
// that word, so the label never needs more width than it is given. Line feeds start new lines.
class WrapAnywhereLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapAnywhereLabel(QWidget* parent = nullptr);
    explicit WrapAnywhereLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Breaks the text into lines of the width; returns the height they take.
    qreal layOut(QTextLayout& layout, qreal width) const;
    // What the frame, the contents margins and the margin take around the text.
    int chromeWidth() const;
    int chromeHeight() const;
};
