#pragma once

#include <functional>
#include <vector>

#include <QPixmap>
#include <QRectF>
#include <QWidget>

class ZarnikText;
class ZoziZadivoAudioToggle;

// The splash's title card and its audio pill. The card is a centred column (logo disc, flickering title,
// subtitle, a gradient rule and the maker row); the pill sits in the top-right corner. Below 460 logical pixels
// of width both use their compact sizes.
class SplashContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCompactBelowWidth = 460;

    SplashContent(bool muted, std::function<void()> toggleMute, QWidget* parent = nullptr);

    void setMuted(bool muted);
    bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TextLine {
        QString text;
        QPointF baseline;
    };

    void relayout();
    void placePill();

    ZarnikText* m_title;
    ZoziZadivoAudioToggle* m_pill;
    QPixmap m_logo;
    QPixmap m_makerLogo;

    bool m_compact = false;
    // Where the card's painted items go, from the last layout.
    QRectF m_disc;
    QFont m_subtitleFont;
    std::vector<TextLine> m_subtitleLines;
    QRectF m_rule;
    QRectF m_makerLogoRect;
    QFont m_creditFont;
    QFont m_taglineFont;
    TextLine m_credit;
    TextLine m_tagline;
};
