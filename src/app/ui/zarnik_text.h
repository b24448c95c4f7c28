#pragma once

#include <functional>

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QMargins>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "base/app_palette.h"

// How the title is drawn: font (size, weight and letter spacing set on it), colour, and the line height as a
// multiple of the font's pixel size.
struct ZarnikTextStyle {
    QFont font;
    QColor color = QColor::fromRgb(AppColors::kWhite);
    double lineHeight = 1.0;
};

// A line of text that now and then shows a shifted copy of itself in a cyan-to-violet gradient. Every frame it
// may decide again, but never twice within 0.1 s; about one decision in six shows the copy.
class ZarnikText : public QWidget {
    Q_OBJECT

public:
    // Uniform numbers in [0, 1).
    using Random = std::function<double()>;
    // Whole milliseconds since the ticker started.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kFrameIntervalMs = 16;
    static constexpr double kMinDecisionGapSec = 0.1;
    static constexpr double kShowThreshold = 0.84;
    static constexpr double kMaxOffsetX = 3.5;
    static constexpr double kMaxOffsetY = 1.75;

    // random and clock: null for an unseeded generator and a steady clock.
    ZarnikText(QString text, ZarnikTextStyle style, Random random = {}, Clock clock = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    const ZarnikTextStyle& textStyle() const { return m_style; }
    void setTextStyle(ZarnikTextStyle style);

    // The line box the text takes in a layout: its advance by the line height.
    QSize lineBoxSize() const;
    // How far the widget reaches beyond its line box on each side, so that glyphs and the shifted copy are not
    // clipped. Place the widget at the line box's position minus the top-left margins.
    QMargins overflow() const;

    bool copyShown() const { return m_copyShown; }
    QPointF copyOffset() const { return m_offset; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick();

    QString m_text;
    ZarnikTextStyle m_style;
    Random m_random;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_ticker;
    double m_lastDecisionSec = 0;
    bool m_copyShown = false;
    QPointF m_offset;
};
