#pragma once

#include <utility>

#include <QColor>
#include <QString>
#include <QWidget>

#include "base/app_text_style.h"

// Plain text broken anywhere into at most two lines of the width, the second cut with an ellipsis: a long path
// without spaces still fits.
class TwoLineText : public QWidget {
    Q_OBJECT

public:
    TwoLineText(AppTextStyle style, QColor ink, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }

    // The lines shown at the width: the text's start, then the rest cut with an ellipsis (empty when one is
    // enough).
    std::pair<QString, QString> linesFor(double width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_ink;
    QString m_text;
};
