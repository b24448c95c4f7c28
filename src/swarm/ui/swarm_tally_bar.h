#pragma once

#include <array>

#include <QString>
#include <QWidget>

class QPainter;

// The four counts of a vote: yes, no, maybe and IDK (a done voter without one of the three words).
struct SwarmTallyCounts {
    int yes = 0;
    int no = 0;
    int maybe = 0;
    int idk = 0;

    bool operator==(const SwarmTallyCounts&) const = default;
};

// The tally strip: four equal buckets (YES green, NO red, MAYBE yellow, IDK grey), each with its count large in
// its colour and below it the label and its share of the total ("YES 67%"), each share rounded on its own.
class SwarmVoteTallyBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;

    explicit SwarmVoteTallyBar(SwarmTallyCounts counts = {}, QWidget* parent = nullptr);

    void setCounts(SwarmTallyCounts counts);
    SwarmTallyCounts counts() const { return m_counts; }

    // The buckets' lower lines in order: "YES 67%", "NO 33%", "MAYBE 0%", "IDK 0%".
    static std::array<QString, 4> labels(SwarmTallyCounts counts);
    // Paints the strip into the box; the history cards draw it with this too.
    static void paint(QPainter& painter, const QRectF& box, SwarmTallyCounts counts);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SwarmTallyCounts m_counts;
};
