/*
 * Lays out the feed page as one column and ties the hub's running time to the page. The
 * constructor only reads the hub's listen settings for the second help line; the first show event
 * binds the physics library and then acquires the hub. The destructor shuts the hub down only if
 * that first show took place, so a page that was built but not shown leaves it alone. Both halves
 * come from one helper, which takes over the view and the panel as children.
 */
#include "morvi/ui/morvi_page.h"

#include <chrono>
#include <exception>

#include <QClipboard>
#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/kessal_engine.h"
#include "morvi/morvi_hub.h"
#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_run_command.h"
#include "morvi/ui/morvi_glyphs.h"
#include "morvi/ui/morvi_panel.h"
#include "morvi/ui/morvi_theme.h"
#include "morvi/ui/morvi_view_3d.h"
#include "widgets/app_notice_host.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kMargin = 12;
constexpr double kHelpOpacity = 0.6;
constexpr double kHeadingOpacity = 0.7;
constexpr double kDividerOpacity = 0.12;
constexpr std::chrono::milliseconds kCopiedNotice{2000};

}  // namespace

MorviPage::MorviPage(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());

    QLabel* help = plainLabel(QString::fromUtf8(kHelp), AppFonts::kRegular12,
                              AppColors::withAlpha(AppColors::kWhite, kHelpOpacity), this);
    help->setContentsMargins(kMargin, 0, kMargin, 0);
    column->addWidget(help);
    // The text is taken from the hub's configuration once, here; later changes to that
    // configuration don't reach this label.
    m_listenHelp = plainLabel(QString::fromStdString(morviListenHelpText(MorviHub::instance().listenConfig())),
                              AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, kHelpOpacity), this);
    m_listenHelp->setContentsMargins(kMargin, 0, kMargin, kMargin / 2);
    column->addWidget(m_listenHelp);

    // Both are made without a parent; half() gives each one when it places it.
    m_view = new MorviView3D;
    m_panel = new MorviPanel;
    auto* halves = new QHBoxLayout;
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    // Both halves have stretch 1 and the divider a fixed width of 1, so the halves share the rest
    // of the width evenly.
    halves->addWidget(half(QStringLiteral("3D"), m_view), 1);
    auto* divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;")
                               .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kDividerOpacity))));
    halves->addWidget(divider);
    halves->addWidget(half(QStringLiteral("HUD"), m_panel), 1);
    column->addLayout(halves, 1);
}

QString MorviPage::listenHelp() const {
    return m_listenHelp->text();
}

// This body runs before QWidget's destructor deletes the children, so the panel and the 3D view
// still exist while the hub shuts down.
MorviPage::~MorviPage() {
    if (m_started) {
        MorviHub::instance().shutdown();
    }
}

// Qt sends a show event each time the page reappears. The flag is set before the calls below, so
// the start is tried once and the destructor knows that a shutdown is due.
void MorviPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started) {
        return;
    }
    m_started = true;
    // A failed binding is logged and goes no further: the hub is still acquired, so the feed
    // doesn't depend on the physics library.
    try {
        KessalEngine::instance().bindJoltLibForNativeBoot();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Feed page: the shared engine could not bind the physics library:" << error.what();
    }
    MorviHub::instance().acquire();
}

void MorviPage::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppColors::kMorviViewBackdrop));
}

QWidget* MorviPage::buildAppBar() {
    QToolButton* copy = pageBarButton(morvi_glyphs::terminal(), QStringLiteral("Copy run command"), this);
    connect(copy, &QToolButton::clicked, this, &MorviPage::copyRunCommand);
    return pageAppBar(this, QStringLiteral("MORVI"), AppFonts::kBold18, {copy});
}

// The body becomes a child of the new half and is deleted with it. Its stretch of 1 gives it the
// height left under the heading, which keeps its natural height.
QWidget* MorviPage::half(const QString& heading, QWidget* body) {
    auto* half = new QWidget(this);
    auto* column = new QVBoxLayout(half);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kMargin / 2);
    QLabel* title =
        plainLabel(heading, AppFonts::kMorviHeading, AppColors::withAlpha(AppColors::kWhite, kHeadingOpacity), half);
    title->setContentsMargins(kMargin, 0, kMargin, 0);
    column->addWidget(title);
    body->setParent(half);
    column->addWidget(body, 1);
    return half;
}

void MorviPage::copyRunCommand() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(morviRunCommand(morviTessivarFolder())));
    showAppNotice(this, AppNotice{.text = QStringLiteral("cpu.sh command copied"), .duration = kCopiedNotice});
}

#include "moc_morvi_page.cpp"
