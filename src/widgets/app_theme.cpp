/*
 * Turns one seed colour into a dark look for a Qt application. The seed is converted to L*a*b*,
 * its hue and chroma feed a few palettes, and scheme colours are palettes read at chosen
 * lightnesses, with the chroma reduced until sRGB can show it. The application's scheme is built
 * once and feeds both the QPalette and the style sheet, which are installed after the style.
 * Disabled text is set separately in both, so its 0.38 opacity has to be changed in both places.
 */
#include "widgets/app_theme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QApplication>
#include <QStyleFactory>

namespace {

// Tonal palettes in CIE L*C*h: a tone is L* (0 black .. 100 white), so every palette shares one lightness scale.
struct Lab {
    double l, a, b;
};

// The white point that X, Y and Z are divided by, so that white comes out with a and b close to 0.
// Both directions of the conversion must use the same values.
constexpr double kWhiteX = 0.95047, kWhiteY = 1.0, kWhiteZ = 1.08883;

double linearize(double c) {
    // Undoes the sRGB transfer curve, because the matrices below hold only for linear light: a
    // channel of 0.5 becomes about 0.214. Near black the curve is a straight line.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double delinearize(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}
double labF(double t) {
    // The cube root is replaced by a line near zero, where it would be infinitely steep. Both
    // branches give 6/29 at the threshold, so there is no jump.
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}
double labFInverse(double t) {
    const double cube = t * t * t;
    // Testing the cube picks the same branch as labF did. For t = 16/116, which is lightness 0,
    // the line gives exactly the 0 that black needs.
    return cube > 216.0 / 24389.0 ? cube : (116.0 * t - 16.0) / (24389.0 / 27.0);
}

Lab toLab(QRgb rgb) {
    // The alpha of the colour is ignored; only the three colour channels count.
    const double r = linearize(qRed(rgb) / 255.0), g = linearize(qGreen(rgb) / 255.0),
                 b = linearize(qBlue(rgb) / 255.0);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / kWhiteX;
    const double y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / kWhiteY;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / kWhiteZ;
    return {116.0 * labF(y) - 16.0, 500.0 * (labF(x) - labF(y)), 200.0 * (labF(y) - labF(z))};
}

// Linear sRGB of the L*a*b* colour; components outside 0..1 mean it is out of gamut.
void toLinearRgb(const Lab& lab, double out[3]) {
    // Lightness alone fixes Y, and a and b only shift X and Z away from it. That is why tones of
    // equal lightness keep equal luminance whatever their hue; lightness 40 gives fy = 56/116 and
    // Y of about 0.1125.
    const double fy = (lab.l + 16.0) / 116.0;
    const double x = kWhiteX * labFInverse(fy + lab.a / 500.0);
    const double y = kWhiteY * labFInverse(fy);
    const double z = kWhiteZ * labFInverse(fy - lab.b / 200.0);
    out[0] = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    out[1] = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    out[2] = 0.0557 * x - 0.2040 * y + 1.0570 * z;
}

// The colour of the tone at the hue, with as much of the chroma as sRGB can show.
QColor tone(double hueRad, double chroma, double lightness) {
    // Bisects for the largest chroma that fits, between grey at 0 and the requested value. Hue and
    // lightness stay fixed, so a colour out of range gets duller instead of shifting in hue or
    // brightness.
    double low = 0.0, high = chroma;
    double rgb[3];
    // Each step halves the interval, so after 24 steps a chroma of 84 is settled to about
    // 0.000005, far below one 8-bit step.
    for (int i = 0; i < 24; ++i) {
        const double c = (low + high) / 2.0;
        toLinearRgb({lightness, c * std::cos(hueRad), c * std::sin(hueRad)}, rgb);
        // The small tolerance keeps rounding errors in the matrices from rejecting a colour that
        // lies right on the edge.
        const bool inGamut = std::all_of(rgb, rgb + 3, [](double v) { return v >= -1e-6 && v <= 1.0 + 1e-6; });
        if (inGamut) {
            low = c;
        } else {
            high = c;
        }
    }
    // The buffer still holds the last chroma tried, which may have been out of range, so the
    // colour is computed again from the accepted one.
    toLinearRgb({lightness, low * std::cos(hueRad), low * std::sin(hueRad)}, rgb);
    const auto channel = [](double v) {
        // The inner clamp removes what the tolerance let through, and the outer one keeps the
        // rounded result within 0..255.
        return static_cast<int>(std::lround(std::clamp(delinearize(std::clamp(v, 0.0, 1.0)), 0.0, 1.0) * 255.0));
    };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

struct Palette {
    // The hue is in radians, as atan2 returns it; kErrorPalette converts its 25 degrees for that
    // reason.
    double hue, chroma;
    QColor operator()(double t) const { return tone(hue, chroma, t); }
};

// The error palette: a red hue whatever the seed.
constexpr Palette kErrorPalette{25.0 * std::numbers::pi / 180.0, 84.0};

// A filled button that deletes or replaces something: a strong red tone under white text.
QColor destructiveFill() {
    // Tone 40 lies 60 steps below white text. The scheme's own error colour is at tone 80, too
    // light to carry white.
    return kErrorPalette(40);
}

}  // namespace

AppColorScheme AppColorScheme::darkFromSeed(QRgb seed) {
    const Lab lab = toLab(seed);
    // In the a-b plane the angle is the hue and the distance from the origin is the chroma.
    const double hue = std::atan2(lab.b, lab.a);
    const double seedChroma = std::hypot(lab.a, lab.b);
    // A dull seed is lifted to chroma 48 so that the accent stays colourful: a seed of 30 becomes
    // 48, while one of 60 keeps its 60.
    const Palette primary{hue, std::max(48.0, seedChroma)};
    const Palette secondary{hue, 16.0};
    // A chroma this low leaves surfaces and text almost grey, with a faint tint of the seed's hue.
    const Palette neutral{hue, 4.0};
    const Palette neutralVariant{hue, 8.0};
    const Palette error = kErrorPalette;

    AppColorScheme s;
    // Each accent and the colour drawn on it lie 60 tones apart (80 with 20, 30 with 90), which
    // keeps text readable for any seed. Keep that distance when changing a tone.
    s.primary = primary(80);
    s.onPrimary = primary(20);
    s.primaryContainer = primary(30);
    s.onPrimaryContainer = primary(90);
    s.secondary = secondary(80);
    s.onSecondary = secondary(20);
    s.secondaryContainer = secondary(30);
    s.onSecondaryContainer = secondary(90);
    // In a dark scheme a higher surface is a lighter one, so the surface tones climb from 6 to 17.
    s.surface = neutral(6);
    s.surfaceContainerLow = neutral(10);
    s.surfaceContainer = neutral(12);
    s.surfaceContainerHigh = neutral(17);
    s.onSurface = neutral(90);
    s.onSurfaceVariant = neutralVariant(80);
    s.outline = neutralVariant(60);
    s.outlineVariant = neutralVariant(30);
    s.error = error(80);
    s.onError = error(20);
    return s;
}

const AppColorScheme& AppTheme::scheme() {
    // Built on the first call and shared from then on, so the tone searches run once and callers
    // may keep the reference.
    static const AppColorScheme scheme = AppColorScheme::darkFromSeed(AppColors::kSeed);
    return scheme;
}

QPalette AppTheme::palette(const AppColorScheme& s) {
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surfaceContainerLow);
    p.setColor(QPalette::AlternateBase, s.surfaceContainer);
    p.setColor(QPalette::ToolTipBase, s.surfaceContainerHigh);
    p.setColor(QPalette::ToolTipText, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, s.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::LinkVisited, s.secondary);
    p.setColor(QPalette::Light, s.surfaceContainerHigh.lighter(130));
    p.setColor(QPalette::Midlight, s.surfaceContainerHigh);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.surfaceContainerLow);
    p.setColor(QPalette::Shadow, Qt::black);
    // The calls above set a role for all colour groups at once, so these disabled overrides have
    // to come after them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        QColor disabled = s.onSurface;
        disabled.setAlphaF(0.38f);
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

QString AppTheme::styleSheet(const AppColorScheme& s) {
    // The opacity becomes an alpha of 0..255, so 0.38 is written as 97; any alpha the colour
    // itself carries is replaced. The placeholders in the sheet are filled in number order by
    // three arg calls: nine values for %1 to %9, eight for %10 to %17 and three for %18 to %20. A
    // new colour must keep the numbers and the argument order in step. Among rules of equal weight
    // the later one wins, so the destructive text colour has to follow the buttonRole rules.
    const auto rgba = [](QColor c, double opacity) {
        return QString("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(qRound(opacity * 255));
    };
    // Buttons take their kind from the "buttonRole" property: filled, tonal, outlined or text; "destructive" makes
    // a filled one red and the others' text red. Each kind has its own disabled look.
    return QString(R"(
QToolTip { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; padding: 4px 8px; }
QPushButton { color: %4; background: %5; border: none; border-radius: 20px; padding: 9px 22px;
              font-weight: 600; min-height: 22px; }
QPushButton:hover { background: %6; }
QPushButton:disabled { color: %7; background: %8; }
QPushButton[buttonRole="tonal"] { color: %9; background: %10; }
QPushButton[buttonRole="tonal"]:disabled { color: %7; background: %8; }
QPushButton[buttonRole="outlined"] { color: %4; background: transparent; border: 1px solid %11; }
QPushButton[buttonRole="outlined"]:hover { background: %12; }
QPushButton[buttonRole="outlined"]:disabled { color: %7; border-color: %8; background: transparent; }
QPushButton[buttonRole="text"] { color: %4; background: transparent; padding: 9px 12px; }
QPushButton[buttonRole="text"]:hover { background: %12; }
QPushButton[buttonRole="text"]:disabled { color: %7; background: transparent; }
QPushButton[buttonRole="filled"] { color: %13; background: %4; }
QPushButton[buttonRole="filled"]:hover { background: %14; }
QPushButton[buttonRole="filled"]:disabled { color: %7; background: %8; }
QPushButton[destructive="true"] { color: %15; }
QPushButton[destructive="true"]:disabled { color: %7; }
QPushButton[buttonRole="filled"][destructive="true"] { color: %18; background: %19; }
QPushButton[buttonRole="filled"][destructive="true"]:hover { background: %20; }
QPushButton[buttonRole="filled"][destructive="true"]:disabled { color: %7; background: %8; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: %16; border-radius: 4px; min-height: 32px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: %16; border-radius: 4px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollArea { background: transparent; border: none; }
QLineEdit, QTextEdit, QPlainTextEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px;
                                       padding: 6px 10px; selection-background-color: %4; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: %4; }
QToolButton { color: %1; background: transparent; border: none; border-radius: 18px; padding: 6px; }
QToolButton:hover { background: %12; }
QTabBar::tab { color: %17; background: transparent; border: none; border-bottom: 2px solid transparent;
               padding: 10px 18px; font-weight: 600; }
QTabBar::tab:selected { color: %4; border-bottom-color: %4; }
QTabBar::tab:hover { background: %12; }
)")
        .arg(s.onSurface.name(), s.surfaceContainerHigh.name(), s.outlineVariant.name(), s.primary.name(),
             rgba(s.primary, 0.10), rgba(s.primary, 0.16), rgba(s.onSurface, 0.38), rgba(s.onSurface, 0.12),
             s.onSecondaryContainer.name())
        .arg(s.secondaryContainer.name(), s.outline.name(), rgba(s.primary, 0.08), s.onPrimary.name(),
             s.primary.lighter(110).name(), s.error.name(), rgba(s.onSurface, 0.25), s.onSurfaceVariant.name())
        .arg(QColor(Qt::white).name(), destructiveFill().name(), destructiveFill().lighter(115).name());
}

void AppTheme::apply(QApplication& app) {
    // The factory returns null for a style it cannot create, and then the current style stays. The
    // style goes first because changing it can reset the application's palette.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(fusion);
    }
    const AppColorScheme& s = scheme();
    QApplication::setPalette(palette(s));
    app.setStyleSheet(styleSheet(s));
}
