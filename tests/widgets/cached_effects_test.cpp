// The cached effects of widgets laid over the world: the cached drop shadow paints the same pixels as Qt's drop
// shadow, the cached picture the widget's own within a rounding step; both draw from what they kept while nothing
// changed and paint the widget again after every change of its look.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "widgets/cached_drop_shadow_effect.h"
#include "widgets/cached_picture_effect.h"

namespace cached_effects_test {

// A striped backdrop, so the shadow's blend over it shows.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 8) {
            painter.fillRect(x, 0, 8, height(), (x / 8) % 2 == 0 ? QColor(30, 80, 140) : QColor(200, 170, 40));
        }
    }
};

// A translucent card with a round ring, a label and a child button; counts its paints.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent), button(new QPushButton("Go", this)) {
        setAttribute(Qt::WA_TranslucentBackground);
        button->setGeometry(60, 14, 44, 24);
    }

    QColor fill = QColor(255, 255, 255, 40);
    int paints = 0;
    QPushButton* button;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.setPen(Qt::white);
        painter.drawText(QRect(8, 8, 48, 20), Qt::AlignLeft, "Dock");
    }
};

enum class Effect { qtShadow, cachedShadow, none, cachedPicture };

// The card over the backdrop in a window of its own, shown (a hidden widget asks for no repaint).
struct Scene {
    Backdrop backdrop;
    Card* card;
    QGraphicsDropShadowEffect* shadow = nullptr;

    explicit Scene(Effect effect) : card(new Card(&backdrop)) {
        backdrop.resize(200, 120);
        card->setGeometry(40, 30, 120, 52);
        switch (effect) {
            case Effect::qtShadow:
                shadow = new QGraphicsDropShadowEffect(card);
                card->setGraphicsEffect(shadow);
                break;
            case Effect::cachedShadow:
                shadow = new CachedDropShadowEffect(*card);
                break;
            case Effect::none:
                break;
            case Effect::cachedPicture:
                new CachedPictureEffect(*card);
                break;
        }
        if (shadow != nullptr) {
            shadow->setOffset(0, 4);
            shadow->setBlurRadius(18);
            shadow->setColor(QColor(0, 0, 0, 90));
        }
        backdrop.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
        QCoreApplication::processEvents();
    }

    QImage picture() { return backdrop.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

struct Change {
    std::string name;
    std::function<void(Scene&)> make;
};

// Changes of the card's look, and for the shadows of the shadow's.
std::vector<Change> lookChanges(bool shadow) {
    std::vector<Change> changes = {
        {"child disabled", [](Scene& s) { s.card->button->setEnabled(false); }},
        {"child hidden", [](Scene& s) { s.card->button->hide(); }},
        {"child moved", [](Scene& s) { s.card->button->move(20, 20); }},
        {"child's text", [](Scene& s) { s.card->button->setText("Stop"); }},
        {"child added",
         [](Scene& s) {
             auto* extra = new QPushButton("+", s.card);
             extra->setGeometry(4, 30, 20, 18);
             extra->show();
         }},
        {"child of a child added",
         [](Scene& s) {
             auto* inner = new QWidget(s.card->button);
             inner->setAttribute(Qt::WA_StyledBackground);
             inner->setStyleSheet("background: red");
             inner->setGeometry(2, 2, 6, 6);
             inner->show();
         }},
        {"resized", [](Scene& s) { s.card->resize(90, 60); }},
        {"moved", [](Scene& s) { s.card->move(13, 41); }},
        {"own look, then a repaint asked",
         [](Scene& s) {
             s.card->fill = QColor(120, 0, 200, 150);
             s.card->update();
         }},
    };
    if (shadow) {
        changes.push_back({"colour", [](Scene& s) { s.shadow->setColor(QColor(200, 0, 90, 160)); }});
        changes.push_back({"offset", [](Scene& s) { s.shadow->setOffset(3, -2); }});
        changes.push_back({"blur", [](Scene& s) { s.shadow->setBlurRadius(7); }});
    }
    return changes;
}

TEST(CachedDropShadowEffectTest, PaintsWhatQtsDropShadowPaintsAndThenNoLongerPaintsTheWidget) {
    Scene qt(Effect::qtShadow);
    Scene cached(Effect::cachedShadow);
    const QImage expected = qt.picture();
    EXPECT_EQ(cached.picture(), expected);
    const int paints = cached.card->paints;
    EXPECT_GT(paints, 0);
    for (int frame = 0; frame < 3; ++frame) {
        cached.backdrop.repaint();  // the picture under the card changed
        EXPECT_EQ(cached.picture(), expected) << "frame " << frame;
    }
    EXPECT_EQ(cached.card->paints, paints);
}

// Each change is made to both scenes; the cached one must show it as Qt's effect does.
TEST(CachedDropShadowEffectTest, EveryChangeOfTheLookIsDrawnAgain) {
    for (const Change& change : lookChanges(true)) {
        SCOPED_TRACE(change.name);
        Scene qt(Effect::qtShadow);
        Scene cached(Effect::cachedShadow);
        ASSERT_EQ(cached.picture(), qt.picture());
        change.make(qt);
        change.make(cached);
        EXPECT_EQ(cached.picture(), qt.picture());
    }
}

// Drawn into a picture first and then over the backdrop, a translucent pixel may round a step or two the other way.
constexpr int kRoundingStep = 2;

TEST(CachedPictureEffectTest, PaintsTheWidgetsPictureAndThenNoLongerPaintsTheWidget) {
    Scene plain(Effect::none);
    Scene cached(Effect::cachedPicture);
    const QImage expected = plain.picture();
    EXPECT_LE(largestDifference(cached.picture(), expected), kRoundingStep);
    const int paints = cached.card->paints;
    EXPECT_GT(paints, 0);
    for (int frame = 0; frame < 3; ++frame) {
        cached.backdrop.repaint();
        EXPECT_LE(largestDifference(cached.picture(), expected), kRoundingStep) << "frame " << frame;
    }
    EXPECT_EQ(cached.card->paints, paints);
}

TEST(CachedPictureEffectTest, EveryChangeOfTheLookIsDrawnAgain) {
    for (const Change& change : lookChanges(false)) {
        SCOPED_TRACE(change.name);
        Scene plain(Effect::none);
        Scene cached(Effect::cachedPicture);
        ASSERT_LE(largestDifference(cached.picture(), plain.picture()), kRoundingStep);
        change.make(plain);
        change.make(cached);
        EXPECT_LE(largestDifference(cached.picture(), plain.picture()), kRoundingStep);
    }
}

}  // namespace cached_effects_test
