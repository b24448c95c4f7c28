/*
 * Stacks a header, a body and a spinner in one column and switches between them with a single
 * loading flag. The constructor builds all three and ends in setLoading(), which later calls can
 * repeat to swap the spinner for the header and body. The shell paints its whole area itself and
 * accepts the presses and wheel turns its children leave unhandled, so they go no further up to
 * its parent.
 */
#include "widgets/planet_overlay_shell.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "widgets/app_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"

namespace {

constexpr int kShellSideMargin = 16;
constexpr int kShellTopMargin = 10;
constexpr int kShellHeaderGap = 8;
constexpr int kShellIconSize = 26;

// A turning arc in the accent.
class OverlaySpinner final : public QWidget {
public:
    explicit OverlaySpinner(QColor accent, QWidget* parent = nullptr) : QWidget(parent), m_accent(accent) {
        setFixedSize(36, 36);
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(360.0);
        m_turn.setDuration(1000);
        // A loop count of -1 repeats the one-second turn until stop() is called.
        m_turn.setLoopCount(-1);
        QObject::connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    // Tying the animation to visibility means a hidden spinner causes no timer ticks or repaints.
    void showEvent(QShowEvent*) override { m_turn.start(); }
    void hideEvent(QHideEvent*) override { m_turn.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_accent, 3.5, Qt::SolidLine, Qt::RoundCap));
        const double start = m_turn.currentValue().toDouble();
        // drawArc() counts in sixteenths of a degree, anticlockwise when positive, so the negated
        // start turns the arc clockwise: at 90 degrees it starts at -1440. The span of 270 degrees
        // leaves a quarter open, and the inset of 4 keeps the 3.5 wide pen inside the square.
        painter.drawArc(QRectF(rect()).adjusted(4, 4, -4, -4), static_cast<int>(-start * 16), 270 * 16);
    }

private:
    QColor m_accent;
    QVariantAnimation m_turn{this};
};

QString colourRule(const QColor& colour) {
    return "color: " + AppColors::css(colour) + ";";
}

}  // namespace

PlanetOverlayShell::PlanetOverlayShell(const QPainterPath& icon, const QString& title, const QString& subtitle,
                                       QColor accent, std::function<void()> onBack, QWidget* body, bool loading,
                                       QWidget* parent)
    : QWidget(parent),
      m_header(new QWidget),
      m_title(new QLabel(title)),
      m_subtitle(new QLabel(subtitle)),
      m_body(body),
      m_spinner(new OverlaySpinner(accent)) {
    // Qt does not clear the background before painting a widget with this attribute, so
    // paintEvent() has to cover the full rectangle with an opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kShellSideMargin, kShellTopMargin, kShellSideMargin, 0);
    column->setSpacing(kShellHeaderGap);

    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(10);
    auto* back = new QPushButton(glyphIcon(menu_icons::backArrow(), accent), tr("Planet"));
    back->setObjectName("overlayBack");
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(AppFonts::kDemiBold14.applyTo(back->font()));
    back->setStyleSheet("QPushButton { background: transparent; border: none; padding: 6px 4px; " + colourRule(accent) +
                        " }");
    // The callback is moved into the connection, which lives as long as the button and the shell
    // do. An empty one is allowed and makes the button do nothing.
    connect(back, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) {
            onBack();
        }
    });
    header->addWidget(back);
    header->addStretch(1);

    auto* symbol = new QLabel;
    // The glyph is rendered at the device pixel ratio, so it stays sharp on a high-density screen.
    symbol->setPixmap(glyphIcon(icon, AppColors::withAlpha(accent.rgba(), 0.85))
                          .pixmap(QSize(kShellIconSize, kShellIconSize), devicePixelRatioF()));
    header->addWidget(symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* titleLabel = m_title;
    titleLabel->setObjectName("overlayTitle");
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignRight);
    titleLabel->setFont(AppFonts::kBold17.applyTo(titleLabel->font()));
    titleLabel->setStyleSheet(colourRule(QColor::fromRgb(AppColors::kWhite)));
    QLabel* subtitleLabel = m_subtitle;
    subtitleLabel->setObjectName("overlaySubtitle");
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setAlignment(Qt::AlignRight);
    subtitleLabel->setFont(AppFonts::kRegular12.applyTo(subtitleLabel->font()));
    subtitleLabel->setStyleSheet(colourRule(AppColors::withAlpha(AppColors::kWhite, 0.6)));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    header->addLayout(texts);

    column->addWidget(m_header);
    column->addWidget(m_body, 1);
    // Body and spinner have the same stretch, but a hidden widget takes no room in a layout, so
    // whichever of them is shown gets all the height below the header.
    column->addWidget(m_spinner, 1, Qt::AlignCenter);
    // This has to follow the addWidget() calls, which give the header, body and spinner their
    // parent. Making a widget visible while it has no parent would open it as a window of its own.
    setLoading(loading);
}

// The three visibilities change together, so the spinner is shown exactly when header and body are
// not. Nothing is rebuilt, and the body keeps its state while hidden.
void PlanetOverlayShell::setLoading(bool loading) {
    m_loading = loading;
    m_header->setVisible(!loading);
    m_body->setVisible(!loading);
    m_spinner->setVisible(loading);
}

// Only the texts change; font, colour and plain text format stay as the constructor set them. It
// may be called while loading, and the new heading then appears with the header.
void PlanetOverlayShell::setHeading(const QString& title, const QString& subtitle) {
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

void PlanetOverlayShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(AppColors::kOverlayPage));
}

void PlanetOverlayShell::mousePressEvent(QMouseEvent* event) {
    // An accepted event stops here, whereas QWidget's default handler would ignore it and let it
    // travel on to the parent.
    event->accept();
}

void PlanetOverlayShell::wheelEvent(QWheelEvent* event) {
    event->accept();
}

#include "moc_planet_overlay_shell.cpp"
