/*
 * Drives the lab as a chain in which each step starts the next: the first show picks an engine,
 * the viewport's ticker calls boot(), and the outcome either reaches the ready phase and fires
 * once or leaves an error text on the arena. m_phase records the progress, and rebuild() turns it
 * into button states and a signal. All engine calls go through m_engine; m_own also holds the
 * engine when the page created it, which decides how the lab is entered and how the engine is
 * given up at the end.
 */
#include "echo/ui/echo_emoji_power_demo_page.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/when_finished.h"
#include "echo/ui/echo_elided_label.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_power_lab_info_panel.h"
#include "echo/ui/echo_theme.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_viewport.h"
#include "engine/ui/kessal_engine_scope.h"
#include "engine/ui/own_engine.h"
#include "widgets/app_dialog.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_navigator.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/shared_look.h"
#include "widgets/widget_mounted.h"

namespace {

// The scene index while the world is loaded.
constexpr std::int32_t kWorldSceneIndex = -3;
// The arena takes five ninths of the height under the header, the info panel four.
constexpr int kArenaShare = 5;
constexpr int kPanelShare = 4;
constexpr int kMargin = 12;
constexpr int kOverlayInset = 10;
constexpr double kHintOpacity = 0.75;

// Clamps to the 32-bit range instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a
// plain cast would give -1,294,967,296.
std::int32_t gene(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Builds the widgets but touches no engine: the page may not be in its final widget tree yet, so
// the search for a scope waits for showEvent().
EchoEmojiPowerDemoPage::EchoEmojiPowerDemoPage(EmojiDestructionPower power, std::optional<EchoTrait> trait,
                                               QWidget* parent)
    : QWidget(parent), m_power(std::move(power)), m_trait(std::move(trait)) {
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgb(AppColors::kEchoLabPage));
    setPalette(page);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kMargin);
    column->addWidget(buildHeader());
    column->addWidget(buildArena(), kArenaShare);
    auto* panel = new EchoPowerLabInfoPanel(m_power, m_trait, this);
    // Like the arena frame, the panel ignores its height hint, so the stretch factors alone share
    // the space unless a minimum height intervenes: of 900 pixels the arena gets 500 and the panel
    // 400.
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    column->addWidget(panel, kPanelShare);

    m_arena->setStatus(kEchoPowerLabStarting);
    // Uses both fire buttons, so it must follow buildHeader() and buildArena().
    rebuild();
}

EchoEmojiPowerDemoPage::~EchoEmojiPowerDemoPage() {
    // The arena goes first, with its ticker and the frame on screen; then the engine is handed back.
    delete m_arenaFrame;
    // The viewport, the hint and the Replay button were children of the frame and are gone with
    // it.
    m_arenaFrame = nullptr;
    m_arena = nullptr;
    if (ownsEngine()) {
        m_own.close();
    } else {
        // The shared pointer moves into the hand-back, which may finish after the page is
        // destroyed.
        handBackBorrowedEngine(std::move(m_engine));
    }
}

QWidget* EchoEmojiPowerDemoPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kMargin / 2, kMargin / 2, kMargin, 0);

    auto* back = new QToolButton(header);
    back->setIcon(glyphIcon(menu_icons::backArrow()));
    back->setAutoRaise(true);
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] { closeRoute(this); });
    row->addWidget(back);

    auto* title = new EchoElidedLabel(QString::fromStdString(m_power.powerTitle), header);
    title->setFont(AppFonts::kBold17.applyTo(title->font()));
    // The title takes the width the two buttons leave and elides when that is too little.
    row->addWidget(title, 1);

    auto* instruct = new QPushButton(QStringLiteral("Instruct"), header);
    instruct->setProperty("buttonRole", QStringLiteral("text"));
    instruct->setIcon(glyphIcon(app_glyphs::lightning(), QColor::fromRgb(AppColors::kEchoViolet)));
    connect(instruct, &QPushButton::clicked, this, [this] { firePower(); });
    m_instruct = instruct;
    row->addWidget(instruct);
    return header;
}

// The frame has no layout. Its resize events, seen through the event filter, place the viewport,
// the hint and the button by hand, which lets the last two overlap the picture.
QWidget* EchoEmojiPowerDemoPage::buildArena() {
    m_arenaFrame = new QWidget(this);
    m_arenaFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_arenaFrame->installEventFilter(this);
    m_arena = new EngineViewport(m_arenaFrame);

    m_arenaHint = new QLabel(QString::fromUtf8(kEchoPowerLabArenaHint), m_arenaFrame);
    m_arenaHint->setTextFormat(Qt::PlainText);
    m_arenaHint->setFont(AppFonts::kMedium11.applyTo(m_arenaHint->font()));
    m_arenaHint->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                   .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, kHintOpacity))));
    // Clicks on the hint go to what lies beneath it.
    m_arenaHint->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* replay = new QPushButton(QStringLiteral("Replay"), m_arenaFrame);
    replay->setProperty("buttonRole", QStringLiteral("filled"));
    replay->setIcon(glyphIcon(echo_icons::refresh()));
    connect(replay, &QPushButton::clicked, this, [this] { firePower(); });
    m_replay = replay;
    return m_arenaFrame;
}

void EchoEmojiPowerDemoPage::placeArenaOverlays() {
    const QRect area = m_arenaFrame->rect().adjusted(kMargin, 0, -kMargin, 0);
    m_arena->setGeometry(area);
    // The frame's rounded corners.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(m_arena->rect()), AppRadii::kCorner12, AppRadii::kCorner12);
    // The mask is in the viewport's own coordinates and fits one size, so it is rebuilt at each
    // resize.
    m_arena->setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    const QSize hint = m_arenaHint->sizeHint();
    m_arenaHint->setGeometry(QRect(area.topLeft() + QPoint(kOverlayInset, kOverlayInset), hint));
    m_arenaHint->raise();
    const QSize button = m_replay->sizeHint();
    // bottomRight() is the last pixel inside the area, hence the minus one. With a right edge at
    // 299, a button 80 wide starts at 299 - 10 - 79 = 210 and ends at 289, leaving ten clear
    // columns.
    m_replay->setGeometry(QRect(
        area.bottomRight() - QPoint(kOverlayInset, kOverlayInset) - QPoint(button.width() - 1, button.height() - 1),
        button));
    m_replay->raise();
}

bool EchoEmojiPowerDemoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_arenaFrame && event->type() == QEvent::Resize) {
        placeArenaOverlays();
    }
    // The event is passed on, so the frame still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void EchoEmojiPowerDemoPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) {
        return;
    }
    // Set before the connection is made, so showing the page again neither connects twice nor
    // picks an engine again.
    m_placed = true;
    if (KessalEngineScope* scope = KessalEngineScope::nearest(this)) {
        connect(scope, &KessalEngineScope::engineChanged, this, &EchoEmojiPowerDemoPage::chooseEngine);
    }
    chooseEngine();
}

// Runs at the first show and at each engineChanged. An engine once picked is kept, even if its
// boot fails; after a failure to create one, m_engine is still null, so a later change of the
// scope's engine gets another try.
void EchoEmojiPowerDemoPage::chooseEngine() {
    if (m_engine || m_phase == EchoPowerLabPhase::booting) {
        return;
    }
    try {
        std::shared_ptr<KessalEngine> scoped = KessalEngineScope::read(this);
        // Borrowing needs a live handle and a running GPU. No scope, a closed engine or a stopped
        // GPU all lead to an engine of the page's own.
        if (scoped && scoped->handle() != 0 && scoped->isGpuRunning()) {
            m_engine = std::move(scoped);
        } else {
            m_own.create();
            m_engine = m_own.get();
        }
    } catch (const std::exception& error) {
        failBoot(QString::fromStdString(error.what()));
        return;
    }
    m_arena->setEngine(m_engine);
    // The boot is left to the ticker instead of being called here, so boot() checks mounting,
    // engine and phase again when it runs.
    m_arena->ticker().afterFrame([this] { boot(); });
}

void EchoEmojiPowerDemoPage::boot() {
    if (!widgetMounted(this) || !m_engine || m_phase == EchoPowerLabPhase::booting) {
        return;
    }
    // Set before any engine work, so that a second boot() or chooseEngine() returns early while
    // this one is under way.
    m_phase = EchoPowerLabPhase::booting;
    const double ratio = devicePixelRatioF();
    // The size comes from the whole window and its pixel ratio, not from the arena's current
    // geometry. The viewport and the engine are given the same pixel size.
    const QSize pixels = echoPowerLabBootSize(QSizeF(window()->size()), ratio);
    m_arena->setRenderSize(pixels);
    m_arena->setStatus(kEchoPowerLabLoading);
    rebuild();
    const auto width = static_cast<std::uint32_t>(pixels.width());
    const auto height = static_cast<std::uint32_t>(pixels.height());
    // An engine of the page's own is booted straight into the lab, while a borrowed one is already
    // running and just enters it. The mounted check holds a QPointer, which becomes null when the
    // page is destroyed; the other three steps hold the bare page pointer and must not run after
    // that.
    OwnEngineBoot steps{.start =
                            [this, width, height, ratio] {
                                return ownsEngine() ? m_engine->bootEmojiPowerLabAsync(width, height, ratio)
                                                    : m_engine->enterEmojiPowerLab(width, height, ratio);
                            },
                        .finished = [this](int code) { finishBoot(code); },
                        .failed = [this](const QString& message) { failBoot(message); },
                        .mounted = [view = QPointer<QWidget>(this)] { return widgetMounted(view); }};
    // An engine of its own needs the GPU: the world's engine gives it up first (the world boots again when it is
    // uncovered).
    if (ownsEngine()) {
        m_own.boot(this, std::move(steps));
    } else {
        bootRunningEngine(this, std::move(steps));
    }
}

void EchoEmojiPowerDemoPage::finishBoot(int code) {
    if (code != 0) {
        failBoot(QString::fromStdString(m_engine->bootError(code)));
        return;
    }
    // The phase has to change before firePower(), which tests it and would otherwise return
    // without firing.
    m_phase = EchoPowerLabPhase::ready;
    m_arena->setReady(true);
    rebuild();
    firePower();
}

// Serves both a failure to pick an engine and a failed boot, so it must not rely on m_engine being
// set.
void EchoEmojiPowerDemoPage::failBoot(const QString& status) {
    m_phase = EchoPowerLabPhase::failed;
    m_arena->setStatus(status);
    rebuild();
}

// Called by both buttons and by finishBoot(). It does nothing when the phase forbids firing or
// there is no engine, and it keeps engine exceptions from leaving a Qt slot.
void EchoEmojiPowerDemoPage::firePower() {
    if (!echoPowerLabCanFire(m_phase) || !m_engine) {
        return;
    }
    const PowerGenes& genes = m_power.genes;
    try {
        m_engine->emojiPowerLabFireGenes(gene(genes.radial), gene(genes.vertical), gene(genes.lateral),
                                         gene(genes.spin), gene(genes.pattern), gene(genes.phase),
                                         static_cast<double>(m_power.magnitude), m_power.radius, m_power.bearing);
        // Success is reported under the same text as the failure below; keep the two strings
        // identical.
        m_edgeFailures.succeeded("Power lab: the power could not be fired");
    } catch (const std::exception& error) {
        m_edgeFailures.failed("Power lab: the power could not be fired", error);
    }
}

// Has to follow each change of m_phase, or the buttons and the listeners of phaseChanged() keep
// the old state.
void EchoEmojiPowerDemoPage::rebuild() {
    const bool canFire = echoPowerLabCanFire(m_phase);
    m_instruct->setEnabled(canFire);
    m_replay->setEnabled(canFire);
    emit phaseChanged();
}

// Static and given its own shared pointer, because the work below can outlive the page; for the
// same reason its context is the application object. A null or closed engine needs no hand-back.
void EchoEmojiPowerDemoPage::handBackBorrowedEngine(std::shared_ptr<KessalEngine> engine) {
    if (!engine || engine->handle() == 0) {
        return;
    }
    // A boot still inside the engine leaves first (done, or after its time limit): nothing drives the handle beside
    // it. The world then goes back into the borrowed engine; its GPU stays with the page below.
    whenFinished(kessal_workers::whenLeft(engine->handle()), QCoreApplication::instance(), [engine](QFuture<void>) {
        try {
            // Checked again because the engine may have been closed or have lost its GPU during
            // the wait.
            if (engine->handle() != 0 && engine->isGpuRunning()) {
                // A page closed before it entered the lab can find the world still loaded; then
                // the load is skipped and just the background is refreshed.
                if (engine->sceneIndex() != kWorldSceneIndex) {
                    engine->loadMultiverse();
                }
                engine->multiverseRefreshBackground();
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << "Power lab: the world could not be loaded back:" << error.what();
        }
    });
}

void openEchoEmojiPowerDemo(QWidget* context, const EmojiDestructionPower& power, std::optional<EchoTrait> trait) {
    AppNavigator* navigator = AppNavigator::of(context);
    if (navigator == nullptr) {
        return;
    }
    std::shared_ptr<KessalEngine> engine = KessalEngineScope::read(context);
    auto* page = new EchoEmojiPowerDemoPage(power, std::move(trait));
    QWidget* content = page;
    // The scope is read from the caller's context and wrapped around the page, because the pushed
    // route need not lie below that context. Without a scope the page goes up bare.
    if (engine) {
        content = new KessalEngineScope(std::move(engine), page);
    }
    navigator->push(RouteKind::Page, content, AppNavigator::Transition::Default, QStringLiteral("echo_power_lab"));
}

#include "moc_echo_emoji_power_demo_page.cpp"
