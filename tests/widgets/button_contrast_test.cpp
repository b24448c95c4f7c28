// The theme's buttons as drawn on a dialog card: every kind keeps its text readable on its fill (WCAG contrast of at
// least 4.5:1), and its disabled look reads as inactive yet visible, glyph included.

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/app_theme.h"
#include "widgets/glyph_icon.h"

namespace button_contrast_test {

// Relative luminance, from 0 for black to 1 for white. Channels are made linear before they are
// weighted, since the stored values are gamma encoded.
double luminance(const QColor& color) {
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, black and white 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a button shows: its fill (above the label) and the pixel of the given columns that stands out most from it.
struct Look {
    QColor fill;
    QColor ink;
    double ratio() const { return contrast(ink, fill); }
};

// Takes the fill from one pixel in row 5, then scans 15 rows around the middle, from fromX up to
// but not including toX. Smoothed glyph edges mix ink and fill, so the pixel of highest contrast
// comes closest to the pure ink. The image must be at least 15 pixels high, or the scan leaves it.
Look lookOf(const QImage& image, int fromX, int toX) {
    Look look{QColor::fromRgb(image.pixel(image.width() / 2, 5)), {}};
    // A contrast is at least 1, so the first pixel scanned always replaces this and ink is set
    // whenever the column range is not empty.
    double best = 0;
    for (int y = image.height() / 2 - 7; y <= image.height() / 2 + 7; ++y) {
        for (int x = fromX; x < toX; ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (contrast(pixel, look.fill) > best) {
                best = contrast(pixel, look.fill);
                look.ink = pixel;
            }
        }
    }
    return look;
}

class ButtonContrastTest : public ::testing::Test {
protected:
    // Style sheet and palette belong to the whole application, so both are saved before the theme
    // replaces them, and TearDown puts them back for the tests that follow.
    void SetUp() override {
        m_sheet = qApp->styleSheet();
        m_palette = QApplication::palette();
        AppTheme::apply(*qApp);
        // A plain widget paints its palette's window colour just when asked to; the card needs it
        // as the surface behind its buttons.
        card.setAutoFillBackground(true);
        QPalette surface = card.palette();
        surface.setColor(QPalette::Window, AppTheme::scheme().surfaceContainerHigh);
        card.setPalette(surface);
        card.resize(400, 120);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    }
    void TearDown() override {
        qApp->setStyleSheet(m_sheet);
        QApplication::setPalette(m_palette);
    }

    // The properties are set before the button is measured or shown, because style sheet rules
    // that match on a property are not evaluated again when it changes later. The card owns the
    // button.
    QPushButton* button(const char* role, bool destructive, const QIcon& icon = {}) {
        auto* made = new QPushButton(icon, QStringLiteral("Delete"), &card);
        if (role != nullptr) {
            made->setProperty("buttonRole", role);
        }
        if (destructive) {
            made->setProperty("destructive", true);
        }
        made->move(20, 20);
        made->resize(made->sizeHint());
        made->show();
        return made;
    }
    // Grabs from the card rather than the button, so the surface shows wherever the button leaves
    // it uncovered. Columns count from the button's left edge.
    QImage shot(const QPushButton* shown) { return card.grab(shown->geometry()).toImage(); }

    QWidget card;
    QString m_sheet;
    QPalette m_palette;
};

TEST_F(ButtonContrastTest, EveryKindKeepsItsTextReadableAndLooksInactiveWhenDisabled) {
    struct Case {
        const char* role;
        bool destructive;
    };
    const Case cases[] = {{nullptr, false},    {"filled", false},  {"filled", true}, {"tonal", false},
                          {"outlined", false}, {"outlined", true}, {"text", false},  {"text", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role != nullptr ? c.role : "plain") + (c.destructive ? " destructive" : ""));
        QPushButton* shown = button(c.role, c.destructive);
        const Look enabled = lookOf(shot(shown), 0, shown->width());
        EXPECT_GE(enabled.ratio(), 4.5) << enabled.ink.name().toStdString() << " on "
                                        << enabled.fill.name().toStdString();
        shown->setEnabled(false);
        const Look disabled = lookOf(shot(shown), 0, shown->width());
        // An inactive look lies between the two bounds: well under the 4.5 of readable text, yet
        // above 1, where the label would vanish into the fill.
        EXPECT_LE(disabled.ratio(), 3.0) << disabled.ink.name().toStdString() << " on "
                                         << disabled.fill.name().toStdString();
        EXPECT_GE(disabled.ratio(), 1.5) << disabled.ink.name().toStdString() << " on "
                                         << disabled.fill.name().toStdString();
        // Each case puts its button in the same place, so one left behind could show in the next
        // picture.
        delete shown;
    }
}

TEST_F(ButtonContrastTest, ADestructiveFilledButtonIsRedUnderLightText) {
    QPushButton* shown = button("filled", true);
    const Look look = lookOf(shot(shown), 0, shown->width());
    // Red must exceed twice the stronger of the other two: with green 40 and blue 30 it has to be
    // above 80.
    EXPECT_GT(look.fill.red(), 2 * std::max(look.fill.green(), look.fill.blue())) << look.fill.name().toStdString();
    // The contrast ratio is the same both ways round, so the direction, light on dark, needs a
    // check of its own.
    EXPECT_GT(luminance(look.ink), luminance(look.fill));
}

// A filled button's glyph is drawn in the dark ink of its text; disabled, both turn to the same light grey.
TEST_F(ButtonContrastTest, ADisabledFilledButtonsGlyphLooksLikeItsText) {
    QPainterPath square;
    square.addRect(4, 4, 16, 16);
    QPushButton* withGlyph = button("filled", false, glyphIcon(square, AppTheme::scheme().onPrimary));
    // Without a label the glyph is the only ink lookOf can find; the size is then taken again to
    // fit the glyph alone.
    withGlyph->setText(QString());
    withGlyph->resize(withGlyph->sizeHint());
    withGlyph->setEnabled(false);
    const Look glyph = lookOf(shot(withGlyph), 0, withGlyph->width());
    QPushButton* withText = button("filled", false);
    // The glyph button still stands at the default place, so this one moves down to keep the two
    // pictures apart.
    withText->move(20, 70);
    withText->setEnabled(false);
    const Look text = lookOf(shot(withText), 0, withText->width());
    EXPECT_GT(luminance(glyph.ink), luminance(glyph.fill)) << glyph.ink.name().toStdString();
    EXPECT_NEAR(glyph.ratio(), text.ratio(), 0.5);
}

}  // namespace button_contrast_test
