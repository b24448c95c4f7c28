/*
 * Turns mouse and touch presses on a painted pad into engine commands. Both kinds of input meet in
 * press() and release(), which ask m_holds what the pointer's change means, and send() passes a
 * resulting command to the engine found at that moment. The cell table is the one source of the
 * layout: buttonRect() serves painting and hit testing alike, so a button reacts where it is
 * drawn. Painting takes the held buttons from m_holds as well, so the picture needs an update()
 * once they change.
 */
#include "scenes/ui/scene_control_pad.h"

#include <algorithm>
#include <exception>

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "scenes/ui/scenes_theme.h"

namespace {

constexpr const char* kSendEdge = "Scene pad: the engine did not take a key or an action";
// The mouse counts as one more pointer beside the touch points (whose ids are not negative).
constexpr int kMousePointer = -1;
constexpr int kStep = SceneControlPad::kButtonSide + SceneControlPad::kGap;
// The key group: W over A S D, then Q Sp E after a gap; three buttons wide.
constexpr int kKeyGroupWidth = 3 * SceneControlPad::kButtonSide + 2 * SceneControlPad::kGap;
// Only one gap counts, since A S D touch W: the rows start at 0, 44 and 94, and 94 + 44 gives 138.
constexpr int kKeyGroupHeight = 3 * SceneControlPad::kButtonSide + SceneControlPad::kGap;
// Where each button stands in its group, in button-side units from the group's top left, and which group it is in.
struct PadCell {
    // Pixels from the group's top left, not counts of buttons: S stands at x 50, y 44.
    int x;
    int y;
    bool actionGroup;
};
// The order must be that of kScenePadButtons, because one index serves both. A row too many does
// not compile; one too few leaves a zero cell, which puts that button at the top left of the key
// group.
constexpr std::array<PadCell, kScenePadButtons.size()> kCells = {{
    {SceneControlPad::kButtonSide + SceneControlPad::kGap, 0, false},  // W
    {0, SceneControlPad::kButtonSide, false},                          // A
    {kStep, SceneControlPad::kButtonSide, false},                      // S
    {2 * kStep, SceneControlPad::kButtonSide, false},                  // D
    {0, 2 * SceneControlPad::kButtonSide + SceneControlPad::kGap, false},
    {kStep, 2 * SceneControlPad::kButtonSide + SceneControlPad::kGap, false},
    {2 * kStep, 2 * SceneControlPad::kButtonSide + SceneControlPad::kGap, false},
    {0, 0, true},      // Drop
    {0, kStep, true},  // Rmv
}};
constexpr int kActionGroupHeight = 2 * SceneControlPad::kButtonSide + SceneControlPad::kGap;

}  // namespace

SceneControlPad::SceneControlPad(QWidget* parent) : QWidget(parent) {
    // Without this attribute Qt delivers no touch events here, and the separate touch points could
    // not be followed.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SceneControlPad::sizeHint() const {
    return {kKeyGroupWidth + 2 * kGap + kButtonSide, kKeyGroupHeight};
}

QRect SceneControlPad::buttonRect(std::size_t button) const {
    // An index past the table throws std::out_of_range. On a pad of 300 × 138 the action group
    // starts at (256, 44), so Rmv, 50 lower, ends at 138, level with the bottom key row.
    const PadCell& cell = kCells.at(button);
    // Both groups stand on the pad's bottom edge, the keys at its left end and the actions at its right end.
    const QPoint origin = cell.actionGroup ? QPoint(width() - kButtonSide, height() - kActionGroupHeight)
                                           : QPoint(0, height() - kKeyGroupHeight);
    return {origin + QPoint(cell.x, cell.y), QSize(kButtonSide, kButtonSide)};
}

std::optional<std::size_t> SceneControlPad::buttonAt(QPointF position) const {
    for (std::size_t button = 0; button < kScenePadButtons.size(); ++button) {
        // QRectF::contains counts the edges as inside. W and S share the edge at y 44, and there
        // the lower index, W, wins.
        if (QRectF(buttonRect(button)).contains(position)) {
            return button;
        }
    }
    return std::nullopt;
}

bool SceneControlPad::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(event);
            // One event carries several points, and a TouchUpdate can bring a new finger down or
            // lift one while others stay. Points that only moved or rested are passed over, so
            // sliding does not change what is held.
            for (const QEventPoint& point : touch->points()) {
                if (point.state() == QEventPoint::Pressed) {
                    press(point.id(), point.position());
                } else if (point.state() == QEventPoint::Released) {
                    release(point.id());
                }
            }
            // Accepted even when no button was hit: Qt would otherwise stop sending this touch
            // sequence and might offer it again as mouse events.
            event->accept();
            return true;
        }
        case QEvent::TouchCancel:
            cancelAll();
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

void SceneControlPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Qt's default double-click handler calls mousePressEvent(), so the second of two quick
        // clicks arrives here too.
        press(kMousePointer, event->position());
    }
}

void SceneControlPad::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        release(kMousePointer);
    }
}

void SceneControlPad::press(int pointerId, QPointF position) {
    const std::optional<std::size_t> button = buttonAt(position);
    // A pointer that goes down beside the buttons is never handed to m_holds, so sliding onto a
    // button later does not press it.
    if (!button) {
        return;
    }
    if (const std::optional<ScenePadCommand> command = m_holds.press(pointerId, *button)) {
        send(*command);
        update();
    }
}

void SceneControlPad::release(int pointerId) {
    if (const std::optional<ScenePadCommand> command = m_holds.release(pointerId)) {
        send(*command);
    }
    // Repaints even without a command, since a hold may end with nothing to send.
    update();
}

void SceneControlPad::cancelAll() {
    for (const ScenePadCommand& command : m_holds.releaseAll()) {
        send(command);
    }
    update();
}

void SceneControlPad::send(const ScenePadCommand& command) {
    // Looked up anew for each command, and the shared pointer keeps the engine alive during the
    // call. Without an engine the command is dropped, though m_holds has already changed.
    const std::shared_ptr<KessalEngine> engine = KessalEngineScope::read(this);
    if (!engine) {
        return;
    }
    try {
        switch (command.action) {
            case ScenePadAction::key:
                engine->key(command.keyName.toStdString(), command.down);
                break;
            case ScenePadAction::dropBatch:
                engine->dropBatch();
                break;
            case ScenePadAction::despawnLast:
                engine->despawnLast();
                break;
        }
        // Success and failure are reported under the same key. Exceptions end here because they
        // must not pass through Qt's event delivery.
        m_edgeFailures.succeeded(kSendEdge);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(kSendEdge, error);
    }
}

void SceneControlPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(AppFonts::kBold13.applyTo(font()));
    const std::vector<std::size_t> held = m_holds.held();
    for (std::size_t button = 0; button < kScenePadButtons.size(); ++button) {
        const bool down = std::find(held.begin(), held.end(), button) != held.end();
        // The half-pixel inset keeps the 1 px border inside the button: a 44 px side is stroked
        // from 0.5 to 43.5 and covers 0 to 44.
        const QRectF square = QRectF(buttonRect(button)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor::fromRgba(AppColors::kScenePadButtonBorder), 1));
        painter.setBrush(QColor::fromRgba(down ? AppColors::kScenePadButtonHeld : AppColors::kScenePadButton));
        painter.drawRoundedRect(square, AppRadii::kCorner10, AppRadii::kCorner10);
        painter.setPen(QColor::fromRgba(AppColors::kWhite));
        painter.drawText(square, Qt::AlignCenter, QString::fromLatin1(kScenePadButtons[button].label));
    }
}

#include "moc_scene_control_pad.cpp"
