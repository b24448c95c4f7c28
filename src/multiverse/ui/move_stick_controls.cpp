/*
 * Translates pointer drags, arrow keys and two buttons into key-down and key-up calls on an
 * engine. Drags and arrow keys both set m_stick, which applyStick() maps to key states, while the
 * buttons go through setVertical(). Both paths end in send(), the one place that talks to the
 * engine. The engine comes from the nearest scope in the widget tree and is looked up again when
 * the controls are shown or moved to another parent. Whatever ends an input must also send the
 * releases, because the engine is told of changes and would otherwise keep a key down.
 */
#include "multiverse/ui/move_stick_controls.h"

#include <exception>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/ui/move_stick_button.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/accessible_roles.h"

namespace {

constexpr double kMoveStickShadowSpread = 5;
constexpr double kMoveStickShadowDrop = 2;

}  // namespace

MoveStickControls::MoveStickControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("move-stick"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(*this, QAccessible::Dial);
    setAccessibleName(QStringLiteral("Move"));
    setAccessibleDescription(QStringLiteral("Arrow keys move while held"));
    // Each button passes std::nullopt for the other direction, so both can be held at once and
    // releasing one leaves the other alone.
    m_upButton = new MoveStickButton(
        world_icons::arrowUp(), [this] { setVertical(true, std::nullopt); },
        [this] { setVertical(false, std::nullopt); }, this);
    m_upButton->setObjectName(QStringLiteral("move-stick-up"));
    m_upButton->setAccessibleName(QStringLiteral("Up"));
    m_downButton = new MoveStickButton(
        world_icons::arrowDown(), [this] { setVertical(std::nullopt, true); },
        [this] { setVertical(std::nullopt, false); }, this);
    m_downButton->setObjectName(QStringLiteral("move-stick-down"));
    m_downButton->setAccessibleName(QStringLiteral("Down"));
    // Sets the first geometry and fixed size. It must follow the creation of both buttons, because
    // layoutButtons() uses them without a null check.
    setCompact(false);
}

MoveStickControls::~MoveStickControls() {
    // The engine is shared and may outlive the controls, so a key still held here would stay down
    // in it.
    releaseAll();
}

void MoveStickControls::setCompact(bool compact) {
    m_compact = compact;
    m_geometry = moveStickGeometry(compact);
    setFixedSize(m_geometry.size.toSize());
    layoutButtons();
    update();
}

QSize MoveStickControls::sizeHint() const {
    return m_geometry.size.toSize();
}

void MoveStickControls::layoutButtons() {
    m_upButton->setGeometry(m_geometry.upBox.toRect());
    m_downButton->setGeometry(m_geometry.downBox.toRect());
}

bool MoveStickControls::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        takeEngine();
    }
    return QWidget::event(event);
}

void MoveStickControls::takeEngine() {
    KessalEngineScope* const scope = KessalEngineScope::nearest(this);
    if (scope != m_scope) {
        if (m_scope != nullptr) {
            // Without this the old scope would go on triggering the lambda below, which reads
            // whatever m_scope points to by then.
            disconnect(m_scope, nullptr, this, nullptr);
        }
        m_scope = scope;
        if (scope != nullptr) {
            connect(scope, &KessalEngineScope::engineChanged, this, [this] { m_engine = m_scope->engine(); });
        }
    }
    // Read even when the scope is the same, so that each call leaves m_engine matching the scope,
    // or null where there is none.
    m_engine = scope != nullptr ? scope->engine() : nullptr;
}

void MoveStickControls::paintEvent(QPaintEvent*) {
    using namespace AppColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF base = m_geometry.baseBox.adjusted(0.6, 0.6, -0.6, -0.6);
    painter.setPen(QPen(withAlpha(kWhite, 0.14), 1.2));
    painter.setBrush(QColor::fromRgba(kMoveStickBase));
    painter.drawEllipse(base);

    const QPointF knob = m_geometry.knobCentre(m_stick);
    const double radius = m_geometry.knob / 2;
    const QPointF shadowCentre = knob + QPointF(0, kMoveStickShadowDrop);
    QRadialGradient shadow(shadowCentre, radius + kMoveStickShadowSpread);
    // The shadow is fully dark up to the knob's edge and fades out beyond it: with a radius of 20
    // and a spread of 5 the fade starts at 20 / 25 = 0.8 of the gradient.
    shadow.setColorAt(radius / (radius + kMoveStickShadowSpread), withAlpha(kBlack, 0.45));
    shadow.setColorAt(1, withAlpha(kBlack, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, radius + kMoveStickShadowSpread, radius + kMoveStickShadowSpread);
    painter.setPen(QPen(QColor::fromRgb(kMoveStickCyan), 2));
    painter.setBrush(QColor::fromRgb(kMoveStickBlue));
    // The pen is 2 wide and centred on the ellipse, so taking 1 off the radius puts the outline's
    // outer edge at the knob's full size.
    painter.drawEllipse(knob, radius - 1, radius - 1);
}

void MoveStickControls::mousePressEvent(QMouseEvent* event) {
    // The test is against the rectangle around the base, so a press in its corners, outside the
    // drawn circle, starts a drag too.
    if (event->button() != Qt::LeftButton || !m_geometry.baseBox.contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Starting a drag moves nothing yet.
    m_dragAt = event->position();
    event->accept();
}

void MoveStickControls::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragAt) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    dragTo(event->position());
    event->accept();
}

void MoveStickControls::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    endDrag();
    event->accept();
}

void MoveStickControls::hideEvent(QHideEvent* event) {
    // A pointer on the controls when they go away is cancelled.
    if (m_dragAt) {
        endDrag();
    }
    if (m_up || m_down) {
        // Only a held button gets a release: with just the up button held the call is
        // setVertical(false, nullopt), which sends "space" up and nothing for "c".
        setVertical(m_up ? std::optional(false) : std::nullopt, m_down ? std::optional(false) : std::nullopt);
    }
    QWidget::hideEvent(event);
}

bool MoveStickControls::arrowKey(const QKeyEvent& event, bool down) {
    std::size_t arrow = 0;
    switch (event.key()) {
        case Qt::Key_Left:
            arrow = 0;
            break;
        case Qt::Key_Right:
            arrow = 1;
            break;
        case Qt::Key_Up:
            arrow = 2;
            break;
        case Qt::Key_Down:
            arrow = 3;
            break;
        default:
            return false;
    }
    // Auto-repeat and a state that is already recorded change nothing, but still count as handled,
    // so the event does not travel on to the parent.
    if (event.isAutoRepeat() || m_arrows[arrow] == down) {
        return true;
    }
    m_arrows[arrow] = down;
    // Opposite arrows cancel out, and y grows downwards: right and up together give (1, -1), left
    // and right together give 0 on the x axis. Releasing one of two opposite arrows brings the
    // other back into effect.
    m_stick = QPointF((m_arrows[1] ? 1 : 0) - (m_arrows[0] ? 1 : 0), (m_arrows[3] ? 1 : 0) - (m_arrows[2] ? 1 : 0));
    update();
    applyStick(m_stick);
    return true;
}

void MoveStickControls::keyPressEvent(QKeyEvent* event) {
    if (!arrowKey(*event, true)) {
        QWidget::keyPressEvent(event);
    }
}

void MoveStickControls::keyReleaseEvent(QKeyEvent* event) {
    if (!arrowKey(*event, false)) {
        QWidget::keyReleaseEvent(event);
    }
}

void MoveStickControls::focusOutEvent(QFocusEvent* event) {
    // A drag goes on without the focus, since the pointer still holds the knob. With no drag
    // running, endDrag() serves here to centre the stick and send the result.
    if (m_arrows != std::array<bool, 4>{} && !m_dragAt) {
        m_arrows = {};
        endDrag();
    }
    QWidget::focusOutEvent(event);
}

void MoveStickControls::dragTo(QPointF position) {
    // The knob moves by the distance since the last event and not to the pointer itself, so it
    // does not jump when grabbed off its centre. A drag must be running, as m_dragAt is
    // dereferenced.
    const QPointF delta = position - *m_dragAt;
    m_dragAt = position;
    m_stick = moveStickDragged(m_stick, delta, m_geometry.travel());
    update();
    applyStick(m_stick);
}

void MoveStickControls::endDrag() {
    m_dragAt.reset();
    m_stick = QPointF();
    update();
    // The centred stick takes the same path as a deflected one; this call is how the engine learns
    // that the stick came back to rest.
    applyStick(m_stick);
}

void MoveStickControls::applyStick(QPointF stick) {
    for (const MoveStickKey& key : moveStickKeys(stick)) {
        send(key.name, key.down);
    }
}

// An unset argument means leave that key as it is, while false means release it. The flag, the
// button's look and the engine's key change together, so they stay in step.
void MoveStickControls::setVertical(std::optional<bool> up, std::optional<bool> down) {
    if (up) {
        m_up = *up;
        m_upButton->setPressed(*up);
        send("space", *up);
    }
    if (down) {
        m_down = *down;
        m_downButton->setPressed(*down);
        send("c", *down);
    }
}

void MoveStickControls::releaseAll() {
    // Sends an up for all six keys without asking which are held. It goes past setVertical() and
    // so touches no button, which suits its use in the destructor.
    for (const char* name : {"w", "a", "s", "d", "space", "c"}) {
        send(name, false);
    }
    m_stick = QPointF();
    m_up = false;
    m_down = false;
    m_dragAt.reset();
}

void MoveStickControls::send(const char* name, bool down) {
    // Without an engine the key is dropped, but the callers have already updated the stick and the
    // buttons, so the controls still respond on screen.
    if (!m_engine) {
        return;
    }
    // A failed key must not break the event handler that sent it. The destructor also comes
    // through here, and an exception leaving it would end the program.
    try {
        m_engine->key(name, down);
    } catch (const std::exception& error) {
        m_failures.failed("MoveStickControls: key not sent", error);
    }
}

#include "moc_move_stick_controls.cpp"
