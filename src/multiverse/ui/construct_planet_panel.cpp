/*
 * Shows and controls the construct host: running or not, number of players, view and client
 * command. User actions change m_status and call the engine, refreshView copies m_status into the
 * widgets, and refreshStatus replaces m_status with what the engine reports, repeated by a timer
 * while the host runs. The engine is taken from the surrounding KessalEngineScope at the first
 * show and again when the scope changes it, so the handlers have to cope with having none. Work
 * that should wait for the event loop goes through afterFrame.
 */
#include "multiverse/ui/construct_planet_panel.h"

#include <algorithm>
#include <utility>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/construct_panel_rules.h"
#include "multiverse/ui/construct_view_tile.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/accessible_roles.h"
#include "widgets/app_switch.h"
#include "widgets/glyph_icon.h"
#include "widgets/widget_mounted.h"
#include "widgets/wrap_layout.h"

namespace parts = world_sheet_parts;

namespace {

// Status reads are logged under their own name, so a successful read is not reported as a success
// of the host actions.
constexpr const char* kConstructStatusEdge = "Construct host status";
// The blur radius of the frosted background, in logical pixels.
constexpr int kFrostRadius = 16;

// A box blur of the radius over rows, then over columns, edges repeated.
QImage boxBlurred(const QImage& image, int radius) {
    const int w = image.width();
    const int h = image.height();
    // RGB32 stores a pixel in 32 bits, which is what allows the rows to be read and written as
    // QRgb below. The input image must have a 32-bit format too; setBackdrop converts it first.
    QImage across(w, h, QImage::Format_RGB32);
    // Reading and writing are passed in, so the same loop serves rows and columns.
    const auto blurLine = [radius](const auto& read, const auto& write, int length) {
        for (int i = 0; i < length; ++i) {
            int r = 0;
            int g = 0;
            int b = 0;
            for (int k = -radius; k <= radius; ++k) {
                // Positions past an end repeat the edge pixel: with radius 2, position 0 averages
                // pixels 0, 0, 0, 1 and 2.
                const QRgb pixel = read(std::clamp(i + k, 0, length - 1));
                r += qRed(pixel);
                g += qGreen(pixel);
                b += qBlue(pixel);
            }
            // Radius 2 gives 5 samples, so a channel sum is at most 5 * 255 = 1275, and dividing
            // by 5 keeps the result within 0..255.
            const int n = 2 * radius + 1;
            write(i, qRgb(r / n, g / n, b / n));
        }
    };
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(across.scanLine(y));
        blurLine([in](int x) { return in[x]; }, [out](int x, QRgb pixel) { out[x] = pixel; }, w);
    }
    QImage result(w, h, QImage::Format_RGB32);
    // The second pass reads the finished row pass, which together makes a square blur at the cost
    // of two lines per pixel.
    for (int x = 0; x < w; ++x) {
        blurLine([&across, x](int y) { return reinterpret_cast<const QRgb*>(across.constScanLine(y))[x]; },
                 [&result, x](int y, QRgb pixel) { reinterpret_cast<QRgb*>(result.scanLine(y))[x] = pixel; }, h);
    }
    return result;
}
// Log name for the calls that change the host, the players or the view.
constexpr const char* kConstructActionEdge = "Construct host";
constexpr int kConstructStepButton = 36;

QToolButton* constructStepButton(const QIcon& icon, const QString& name, const QString& tip) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(kConstructStepButton, kConstructStepButton);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    // Half the side as corner radius, 18 of 36 pixels, turns the square button into a circle.
    button->setStyleSheet(QString("QToolButton { background: %1; border-radius: %2px; }"
                                  "QToolButton:disabled { background: %3; }")
                              .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.08)))
                              .arg(kConstructStepButton / 2)
                              .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.03))));
    return button;
}

}  // namespace

ConstructPlanetPanel::ConstructPlanetPanel(ConstructPlanetPanelActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setAccessibleRole(*this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("Construct TCP"));
    // Only the interval is set here; setPoll starts the timer once a host is known to run.
    m_pollTimer.setInterval(construct_panel::kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &ConstructPlanetPanel::refreshStatus);

    m_errorLine = parts::text({}, AppFonts::kDemiBold12, QColor::fromRgba(AppColors::kConstructError), true);
    m_errorLine->setObjectName("error");
    m_awayNotice = parts::text(construct_panel::kAwayNotice, AppFonts::kDemiBold12,
                               QColor::fromRgba(AppColors::kConstructAmber), true);
    m_awayNotice->setObjectName("awayNotice");

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(18, 4, 18, 18);
    list->setSpacing(10);
    list->addWidget(m_errorLine);
    list->addWidget(m_awayNotice);
    list->addWidget(hostRow());
    list->addSpacing(4);
    list->addWidget(parts::sectionCaption("Players"));
    list->addWidget(playersRow());
    list->addSpacing(4);
    list->addWidget(parts::sectionCaption("View"));
    list->addWidget(viewRow());
    list->addSpacing(4);
    list->addWidget(statusBox());
    // Takes up spare height, so the footer sits at the bottom when the content is shorter than the
    // panel.
    list->addStretch(1);
    list->addSpacing(8);
    list->addWidget(footer());

    auto* column = new QVBoxLayout(this);
    // The left margin of one pixel leaves room for the edge line that paintEvent draws.
    column->setContentsMargins(1, 14, 0, 0);
    column->setSpacing(8);
    QWidget* header = parts::header(
        parts::iconBadge(glyphIcon(world_icons::constructHub(), QColor::fromRgba(AppColors::kConstructGreen))),
        "Construct TCP", [this] {
            if (m_actions.onClose) {
                m_actions.onClose();
            }
        });
    header->setContentsMargins(18, 0, 14, 0);
    column->addWidget(header);
    column->addWidget(parts::scrollingColumn(body), 1);

    // Has to come last: it writes to widgets that the row builders above create, and fills the
    // labels that were made empty.
    refreshView();
}

QWidget* ConstructPlanetPanel::hostRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(parts::text("Host server", AppFonts::kDemiBold14, AppColors::withAlpha(AppColors::kWhite, 0.92)));
    m_hostSubtitle = parts::text({}, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55), true);
    m_hostSubtitle->setObjectName("hostSubtitle");
    texts->addWidget(m_hostSubtitle);
    layout->addLayout(texts, 1);
    m_hostSwitch = new AppSwitch(QColor::fromRgba(AppColors::kConstructGreen));
    m_hostSwitch->setObjectName("hostSwitch");
    m_hostSwitch->setAccessibleName("Host server");
    // The slot receives the state the user asked for; refreshView moves the switch itself with
    // signals blocked.
    connect(m_hostSwitch, &AppSwitch::clicked, this, &ConstructPlanetPanel::toggleHost);
    layout->addWidget(m_hostSwitch, 0, Qt::AlignVCenter);
    return row;
}

QWidget* ConstructPlanetPanel::playersRow() {
    // The steppers, and the cycle button beside them or, where the panel is too narrow for both, under them.
    auto* row = new QWidget;
    auto* wrap = new WrapLayout(12, WrapLayout::Rows::left, row);
    auto* steppers = new QWidget(row);
    auto* layout = new QHBoxLayout(steppers);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QColor ink = AppColors::withAlpha(AppColors::kWhite, 0.9);
    m_minus = constructStepButton(glyphIcon(world_icons::minus(), ink), "minus", "One player fewer");
    // The count is read at the click, not when the button is built, and setPlayers keeps the
    // result in range.
    connect(m_minus, &QToolButton::clicked, this, [this] { setPlayers(m_status.players - 1); });
    m_playerCount = parts::text({}, AppFonts::kConstructPlayerCount, QColor::fromRgba(AppColors::kWhite));
    m_playerCount->setObjectName("playerCount");
    m_playerCount->setAlignment(Qt::AlignCenter);
    m_playerCount->setMinimumWidth(44);
    m_plus = constructStepButton(glyphIcon(world_icons::plus(), ink), "plus", "One player more");
    connect(m_plus, &QToolButton::clicked, this, [this] { setPlayers(m_status.players + 1); });
    m_cycle = new QPushButton(glyphIcon(world_icons::swap(), QColor::fromRgba(AppColors::kConstructGreen)), {});
    m_cycle->setObjectName("cyclePlayer");
    m_cycle->setProperty("buttonRole", "tonal");
    m_cycle->setToolTip("Next player");
    m_cycle->setStyleSheet(QString("QPushButton:disabled { color: %1; background: %2; }")
                               .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.35)),
                                    AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.05))));
    connect(m_cycle, &QPushButton::clicked, this, &ConstructPlanetPanel::cyclePlayer);
    layout->addWidget(m_minus);
    layout->addWidget(m_playerCount);
    layout->addWidget(m_plus);
    wrap->addWidget(steppers);
    wrap->addWidget(m_cycle);
    return row;
}

QWidget* ConstructPlanetPanel::viewRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Label, hint and action are taken once, here. Selection and enabling change with the status
    // and are set by refreshView, which relies on m_tiles having the same order as viewTiles.
    const auto tiles = construct_panel::viewTiles(m_status);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        auto* tile = new ConstructViewTile(tiles[i].label, tiles[i].hint);
        tile->setObjectName(tiles[i].label.toLower() + "Tile");
        switch (tiles[i].action) {
            // Orbit is a fixed mode, so its tile sets it outright; the other two tiles flip a
            // state that the engine keeps.
            case construct_panel::ViewTileAction::orbit:
                connect(tile, &ConstructViewTile::clicked, this, &ConstructPlanetPanel::setViewMode);
                break;
            case construct_panel::ViewTileAction::toggleWalk:
                connect(tile, &ConstructViewTile::clicked, this,
                        [this] { toggleView(&KessalEngine::constructToggleFirstPerson); });
                break;
            case construct_panel::ViewTileAction::toggleSplit:
                connect(tile, &ConstructViewTile::clicked, this,
                        [this] { toggleView(&KessalEngine::constructToggleSplit); });
                break;
        }
        m_tiles[i] = tile;
        layout->addWidget(tile, 1);
    }
    return row;
}

QWidget* ConstructPlanetPanel::statusBox() {
    return parts::card([this](QWidget* card) {
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(4);
        // Text and colour are left to refreshView, since both depend on whether the host runs.
        m_statusTitle = parts::text({}, AppFonts::kBold13, QColor::fromRgba(AppColors::kWhite));
        m_statusTitle->setObjectName("statusTitle");
        m_statusHelp = parts::text({}, AppFonts::kRegular11, AppColors::withAlpha(AppColors::kWhite, 0.6), true);
        m_statusHelp->setObjectName("statusHelp");
        layout->addWidget(m_statusTitle);
        layout->addWidget(m_statusHelp);
    });
}

QWidget* ConstructPlanetPanel::footer() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(parts::text(construct_panel::clientFolder(), AppFonts::kRegular10,
                                  AppColors::withAlpha(AppColors::kWhite, 0.45), true));
    // The command is only shown (and can be selected for copying); nothing here runs it.
    m_command = parts::text({}, AppFonts::kRegular11, AppColors::withAlpha(AppColors::kWhite, 0.7), true);
    m_command->setObjectName("clientCommand");
    // setStyleSheet replaces the whole sheet, so the font family is appended to the one the label
    // already has.
    m_command->setStyleSheet(
        m_command->styleSheet() +
        QString(" font-family: \"%1\";").arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_command);
    return box;
}

void ConstructPlanetPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown. Without this flag every new show would
    // connect to the scope once more.
    if (m_placed) {
        return;
    }
    m_placed = true;
    // Looked up at the first show because the scope is found from the panel's place in the widget
    // tree, which need not be settled during construction.
    if (KessalEngineScope* scope = KessalEngineScope::nearest(this)) {
        connect(scope, &KessalEngineScope::engineChanged, this, &ConstructPlanetPanel::adoptScopeEngine);
    }
    // The signal reports later changes only, so the engine present now is read directly.
    adoptScopeEngine();
}

void ConstructPlanetPanel::adoptScopeEngine() {
    std::shared_ptr<KessalEngine> scoped = KessalEngineScope::read(this);
    // The same engine again needs no new status read.
    if (scoped == m_engine) {
        return;
    }
    m_engine = std::move(scoped);
    // The read may call onHostingChanged, so it is kept out of the show event or signal that led
    // here.
    afterFrame([this] { refreshStatus(); });
}

void ConstructPlanetPanel::afterFrame(std::function<void()> work) {
    // With this as the context object, Qt drops the call if the panel is destroyed first. The test
    // inside also drops the work when the panel still exists but is no longer mounted.
    QTimer::singleShot(0, this, [this, work = std::move(work)] {
        if (widgetMounted(QPointer<QWidget>(this))) {
            work();
        }
    });
}

void ConstructPlanetPanel::refreshStatus() {
    // While the switch waits for its frame, a read (a poll tick, an earlier action's) would move it back.
    if (!m_engine || m_engine->handle() == 0 || m_hostChangePending) {
        return;
    }
    std::string text;
    try {
        text = m_engine->constructStatusJSON();
        m_engineFailures.succeeded(kConstructStatusEdge);
    } catch (const std::exception& error) {
        m_engineFailures.failed(kConstructStatusEdge, error);
        // On a failed read the last known status stays on screen, and a running timer tries again
        // at its next tick.
        return;
    }
    const std::optional<ConstructHostStatus> read = ConstructHostStatus::parse(text, m_status.players);
    // Text that cannot be parsed leaves m_status untouched as well.
    if (!read) {
        return;
    }
    // Kept before m_status is overwritten, so that the change can be seen below.
    const bool wasRunning = m_status.running;
    m_status = *read;
    refreshView();
    // Acts on a change only, so ordinary poll ticks neither restart the timer nor repeat the
    // callback. If the host ends by itself, running goes from true to false here, which reports it
    // and stops the polling.
    if (m_status.running != wasRunning) {
        tellHosting(m_status.running);
        setPoll(m_status.running);
    }
}

void ConstructPlanetPanel::setPoll(bool on) {
    // Switching on while already polling begins a full new interval. The first tick comes after
    // that interval, so callers wanting a status sooner read it themselves.
    m_pollTimer.stop();
    if (on) {
        m_pollTimer.start();
    }
}

void ConstructPlanetPanel::toggleHost(bool on) {
    if (!m_engine) {
        // The click has already moved the switch; this puts it back to the state in m_status.
        refreshView();
        return;
    }
    m_error.clear();
    // Set ahead of the engine's answer; startOrStopHost takes it back if the start fails.
    m_status.running = on;
    refreshView();
    // The switch shows its new place for a frame before the engine is asked.
    m_hostChangePending = true;
    afterFrame([this, on] {
        // Cleared before the engine is asked, so that the status reads following the change are
        // let through again.
        m_hostChangePending = false;
        startOrStopHost(on);
    });
}

void ConstructPlanetPanel::startOrStopHost(bool on) {
    // The engine may have been replaced or dropped between the click and this deferred call.
    if (!m_engine) {
        return;
    }
    if (on) {
        // Stays -1 if the call throws, so an exception and a non-zero result take the same failure
        // path.
        std::int32_t started = -1;
        try {
            started = m_engine->constructHostStart(m_status.players);
        } catch (const std::exception& error) {
            m_engineFailures.failed(kConstructActionEdge, error);
        }
        if (started != 0) {
            m_error = construct_panel::kStartFailed;
            // Undoes the early switch from toggleHost. Hosting was not announced yet, so there is
            // nothing to withdraw.
            m_status.running = false;
            refreshView();
            return;
        }
        setPoll(true);
        // refreshStatus would not announce this, because toggleHost already set running to true
        // and it sees no change.
        tellHosting(true);
    } else {
        try {
            m_engine->constructHostStop();
        } catch (const std::exception& error) {
            m_engineFailures.failed(kConstructActionEdge, error);
        }
        // Done even if the stop call threw. Should the engine still report a running host, the
        // read queued below sees running go from false to true, announces hosting again and
        // resumes polling.
        setPoll(false);
        tellHosting(false);
        // With the host stopped the view goes back to orbit, which also re-sends the held movement
        // keys.
        setViewMode();
    }
    afterFrame([this] { refreshStatus(); });
}

void ConstructPlanetPanel::setPlayers(int count) {
    // Clamped first, so the display, the engine and a later host start use the same valid count.
    m_status.players = construct_panel::clampPlayers(count);
    refreshView();
    // Without a running host the count is only remembered, and constructHostStart receives it
    // later.
    if (m_status.running && m_engine) {
        try {
            m_engine->constructSetPlayers(m_status.players);
        } catch (const std::exception& error) {
            m_engineFailures.failed(kConstructActionEdge, error);
        }
    }
    // Reads back at once, so a count the engine did not accept is replaced by the one it reports.
    refreshStatus();
}

void ConstructPlanetPanel::cyclePlayer() {
    if (!m_engine) {
        return;
    }
    try {
        // Nothing in m_status is changed by this, so no refresh follows.
        m_engine->constructCyclePlayer();
    } catch (const std::exception& error) {
        m_engineFailures.failed(kConstructActionEdge, error);
    }
}

void ConstructPlanetPanel::setViewMode() {
    if (!m_engine) {
        return;
    }
    try {
        m_engine->constructSetViewMode(0);
    } catch (const std::exception& error) {
        m_engineFailures.failed(kConstructActionEdge, error);
    }
    // Shown at once, even if the call failed; the deferred read then brings the tile back to the
    // engine's real mode.
    m_status.viewMode = 0;
    refreshView();
    // Comes after the mode change, so the callback meets the engine in its new view.
    resendHeldMoveKeys();
    afterFrame([this] { refreshStatus(); });
}

void ConstructPlanetPanel::toggleView(void (KessalEngine::*toggle)()) {
    if (m_engine) {
        try {
            ((*m_engine).*toggle)();
        } catch (const std::exception& error) {
            m_engineFailures.failed(kConstructActionEdge, error);
        }
        resendHeldMoveKeys();
    }
    // A toggle's outcome depends on the engine's own state, so the new mode is read back and not
    // guessed.
    refreshStatus();
}

void ConstructPlanetPanel::resendHeldMoveKeys() {
    if (m_engine && m_actions.resendHeldMoveKeys) {
        m_actions.resendHeldMoveKeys(*m_engine);
    }
}

void ConstructPlanetPanel::tellHosting(bool hosting) {
    if (m_actions.onHostingChanged) {
        m_actions.onHostingChanged(hosting);
    }
}

void ConstructPlanetPanel::refreshView() {
    m_errorLine->setText(m_error);
    // Hidden and not just emptied, so it takes no room in the column.
    m_errorLine->setVisible(!m_error.isEmpty());
    m_awayNotice->setVisible(construct_panel::showsAwayNotice(m_status));
    {
        // Keeps this update from reaching the switch's listeners as if the user had changed it.
        const QSignalBlocker quiet(m_hostSwitch);
        m_hostSwitch->setChecked(m_status.running);
    }
    m_hostSubtitle->setText(construct_panel::hostSubtitle(m_status));
    m_minus->setEnabled(construct_panel::canRemovePlayer(m_status));
    m_playerCount->setText(QString::number(m_status.players));
    m_plus->setEnabled(construct_panel::canAddPlayer(m_status));
    m_cycle->setVisible(construct_panel::showsPlayerCycle(m_status));
    m_cycle->setEnabled(m_status.running);
    m_cycle->setText(construct_panel::playerCycleLabel(m_status));
    const auto tiles = construct_panel::viewTiles(m_status);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        m_tiles[i]->setSelected(tiles[i].selected);
        m_tiles[i]->setEnabled(tiles[i].enabled);
    }
    m_statusTitle->setText(construct_panel::statusTitle(m_status));
    const QString titleSheet =
        QString("color: %1; background: transparent; %2")
            .arg(AppColors::css(m_status.running ? QColor::fromRgba(AppColors::kConstructGreen)
                                                 : AppColors::withAlpha(AppColors::kWhite, 0.85)),
                 AppFonts::kBold13.css());
    // Setting a style sheet makes Qt restyle the widget even if the text is the same, so poll
    // ticks that change nothing skip it.
    if (m_statusTitle->styleSheet() != titleSheet) {
        m_statusTitle->setStyleSheet(titleSheet);
    }
    m_statusHelp->setText(construct_panel::statusHelp(m_status));
    m_command->setText(construct_panel::clientCommand(m_status));
}

void ConstructPlanetPanel::setBackdrop(const QImage& frame, const QRect& frameArea) {
    // An empty area would also mean a division by zero below. In these cases the old picture is
    // dropped, and a repaint is asked for only if there was one.
    if (frame.isNull() || frameArea.isEmpty() || !frameArea.intersects(geometry())) {
        if (!m_frosted.isNull()) {
            m_frosted = QImage();
            update();
        }
        return;
    }
    // The part of the frame under the panel, in the frame's pixels.
    const double sx = frame.width() / static_cast<double>(frameArea.width());
    const double sy = frame.height() / static_cast<double>(frameArea.height());
    // frameArea and geometry() both have to be in the parent's coordinates. Example: a frame 1920
    // pixels wide shown in an area 960 wide at x 0 gives sx = 2, so a panel at x 660 with width
    // 300 covers frame pixels from 1320, 600 wide.
    const QRect under = geometry().translated(-frameArea.topLeft());
    const QRect source = QRect(static_cast<int>(under.x() * sx), static_cast<int>(under.y() * sy),
                               static_cast<int>(under.width() * sx), static_cast<int>(under.height() * sy))
                             .intersected(frame.rect());
    // A blur of radius 16: the picture shrunk so that the radius is two pixels, box-blurred twice, then drawn
    // stretched back over the panel with smoothing.
    const int shrink = kFrostRadius / 2;
    // A panel of 300 by 800 becomes 37 by 100 pixels, and the lower limit of 1 keeps a panel under
    // 8 pixels from giving an empty image. The conversion comes last because boxBlurred needs
    // 32-bit rows.
    QImage small = frame.copy(source)
                       .scaled(std::max(1, width() / shrink), std::max(1, height() / shrink), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    // The second pass softens the hard falloff that a single box average leaves.
    for (int pass = 0; pass < 2; ++pass) {
        small = boxBlurred(small, 2);
    }
    m_frosted = std::move(small);
    update();
}

void ConstructPlanetPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is tiny, so smooth scaling is what keeps its pixels from showing as blocks.
    if (!m_frosted.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_frosted);
    }
    // Drawn over the picture, and also without one, so the panel has its own colour either way.
    // The edge line follows, or this fill would cover it.
    painter.fillRect(rect(), QColor::fromRgba(AppColors::kConstructPanel));
    painter.fillRect(QRect(0, 0, 1, height()), QColor::fromRgba(AppColors::kConstructEdge));
}

#include "moc_construct_planet_panel.cpp"
