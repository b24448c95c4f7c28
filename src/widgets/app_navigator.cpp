/*
 * Keeps a stack of routes whose contents, and the scrims behind those that lie over others, are
 * child widgets of the navigator. push and replace add an entry, place it, animate it in and
 * return the future of its result; pops go through removeTop, which takes the entry off, shows the
 * route below and completes that future. place() turns the kind of route and the content's
 * properties into a rectangle, while updateVisibility() works out from the whole stack what is
 * shown and in which order. Animations run on after the call that started them, so they look their
 * entry up again at each step.
 */
#include "widgets/app_navigator.h"

#include <algorithm>
#include <cmath>

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "base/app_palette.h"
#include "widgets/accessible_roles.h"
#include "widgets/app_route_observer.h"
#include "widgets/navigator_keys.h"

namespace {

constexpr int kPageSlideMs = 220;
constexpr int kSheetSlideMs = 250;
constexpr int kScrimFadeMs = 150;
constexpr int kScrimAlpha = 138;  // 54 %
constexpr int kDialogMargin = 24;

}  // namespace

// Named, not anonymous: the entries hold one, and GCC warns of a member whose type is anonymous in a unity batch.
namespace navigator_scrim {

// The shade behind a dialog, sheet or popup; a press on it dismisses the route.
class Scrim : public QWidget {
public:
    Scrim(int alpha, std::function<void()> onPress, QWidget* parent)
        : QWidget(parent), m_alpha(alpha), m_onPress(std::move(onPress)) {}

    void setAlpha(int alpha) {
        m_alpha = alpha;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // With alpha 0, as for a popup, nothing is painted, yet the scrim still covers the window
        // and catches presses.
        if (m_alpha > 0) {
            QColor shade = QColor::fromRgb(AppColors::kScrim);
            shade.setAlpha(m_alpha);
            QPainter(this).fillRect(rect(), shade);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (m_onPress) {
            // This may pop the route and with it the scrim, which is only hidden and deleted
            // later, so it outlives its own event handler.
            m_onPress();
        }
    }

private:
    int m_alpha;
    std::function<void()> m_onPress;
};

}  // namespace navigator_scrim

using navigator_scrim::Scrim;

// One level of the stack. It owns the route, while the scrim and the animation are children of the
// navigator; the QPointers turn null when those are deleted.
struct AppNavigator::Entry {
    std::unique_ptr<AppRoute> route;
    QPointer<Scrim> scrim;
    QPointer<QVariantAnimation> animation;
    // Where the content is drawn while it slides in, relative to its resting place.
    QPoint slideOffset;
};

AppNavigator::AppNavigator(AppRouteObserver* observer, QWidget* parent)
    : QWidget(parent), m_observer(observer != nullptr ? observer : &appRouteObserver()) {
    setAttribute(Qt::WA_StyledBackground, false);
    new NavigatorKeys(*this);
}

AppNavigator::~AppNavigator() {
    // The routes complete without a value; nobody is told of pops that the closing window makes.
    while (!m_routes.empty()) {
        std::unique_ptr<Entry> entry = std::move(m_routes.back());
        // Off the stack before finish(), so that a continuation run at once by the future no
        // longer finds this route.
        m_routes.pop_back();
        m_observer->forget(entry->route.get());
        entry->route->finish({});
    }
}

AppNavigator* AppNavigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<AppNavigator*>(const_cast<QWidget*>(w))) {
            return navigator;
        }
    }
    return nullptr;
}

const AppRoute* AppNavigator::top() const {
    return m_routes.empty() ? nullptr : m_routes.back()->route.get();
}

const AppRoute* AppNavigator::routeAt(int index) const {
    if (index < 0 || index >= depth()) {
        return nullptr;
    }
    return m_routes[static_cast<std::size_t>(index)]->route.get();
}

AppNavigator::Entry* AppNavigator::entryOf(const QWidget* widget) const {
    // Climbs from the widget towards the navigator until an ancestor is the content of a route.
    // The navigator itself, a scrim or a widget outside gives null.
    for (const QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        for (const auto& entry : m_routes) {
            if (entry->route->content() == w) {
                return entry.get();
            }
        }
    }
    return nullptr;
}

const AppRoute* AppNavigator::routeOf(const QWidget* widget) const {
    Entry* entry = entryOf(widget);
    return entry != nullptr ? entry->route.get() : nullptr;
}

std::unique_ptr<AppNavigator::Entry> AppNavigator::makeEntry(RouteKind kind, QWidget* content, const QString& name) {
    auto entry = std::make_unique<Entry>();
    entry->route = std::make_unique<AppRoute>(kind, content, name);
    if (entry->route->isPopup()) {
        AppRoute* route = entry->route.get();
        entry->scrim = new Scrim(
            kind == RouteKind::Popup ? 0 : kScrimAlpha,
            [this, route] {
                // Read at each press, so the property may change while the route is open; a
                // content without it can be dismissed. Only the top route reacts.
                const QVariant dismissible =
                    route->content() != nullptr ? route->content()->property(kRouteDismissible) : QVariant();
                if (top() == route && (!dismissible.isValid() || dismissible.toBool())) {
                    pop();
                }
            },
            this);
        entry->scrim->show();
    }
    // Sheets, dialogs and panels over the route below are dialogs to assistive technology.
    if (kind != RouteKind::Page) {
        setAccessibleRole(*content, QAccessible::Dialog);
    }
    // setParent() hides the widget, so show() has to come after it. From here on the content is a
    // child of the navigator.
    content->setParent(this);
    content->show();
    return entry;
}

QFuture<QVariant> AppNavigator::push(RouteKind kind, QWidget* content, Transition transition, const QString& name) {
    // Taken before the new entry goes on, as top() would return that one afterwards. It is null
    // for the first route, which therefore appears without an animation.
    const AppRoute* previous = top();
    m_routes.push_back(makeEntry(kind, content, name));
    Entry& entry = *m_routes.back();
    // Fetched early: a slot of stackChanged may already pop this route, and the entry would be
    // gone by the return.
    QFuture<QVariant> result = entry.route->result();
    place(entry);
    if (transition == Transition::Default && previous != nullptr) {
        animateIn(entry);
    }
    // Has to follow animateIn, since only a running animation keeps the routes below an opaque one
    // visible while it slides in.
    updateVisibility();
    content->setFocus();
    m_observer->didPush(*entry.route, previous);
    emit stackChanged();
    return result;
}

// Swaps the top route, even the bottom one of the stack, so the depth stays the same. The observer
// is told to forget the old route but gets neither didPop nor didPush, except on an empty stack,
// where this is a push.
QFuture<QVariant> AppNavigator::replace(RouteKind kind, QWidget* content, Transition transition, const QString& name) {
    if (m_routes.empty()) {
        return push(kind, content, transition, name);
    }
    std::unique_ptr<Entry> old = std::move(m_routes.back());
    m_routes.pop_back();
    m_routes.push_back(makeEntry(kind, content, name));
    Entry& entry = *m_routes.back();
    QFuture<QVariant> result = entry.route->result();
    place(entry);
    if (transition == Transition::Default) {
        animateIn(entry);
    }
    updateVisibility();
    content->setFocus();

    // The old route ends only once the new one is in place, and completes with an invalid value.
    // Its widgets are deleted later, as the call may come from one of their event handlers.
    m_observer->forget(old->route.get());
    old->route->finish({});
    if (old->scrim) {
        old->scrim->deleteLater();
    }
    if (QWidget* oldContent = old->route->content()) {
        oldContent->hide();
        oldContent->deleteLater();
    }
    emit stackChanged();
    return result;
}

bool AppNavigator::pop(const QVariant& value) {
    // The bottom route is kept, so the navigator doesn't become empty through a pop.
    if (m_routes.size() <= 1) {
        return false;
    }
    removeTop(value);
    emit stackChanged();
    return true;
}

bool AppNavigator::popRouteOf(const QWidget* widget, const QVariant& value) {
    Entry* entry = entryOf(widget);
    if (entry == nullptr || m_routes.size() <= 1 || entry == m_routes.front().get()) {
        return false;
    }
    // With a page, a sheet and a dialog on the stack, a call from the sheet first pops the dialog
    // without a value and then the sheet with it. stackChanged is emitted once, after both.
    while (m_routes.back().get() != entry) {
        removeTop({});
    }
    removeTop(value);
    emit stackChanged();
    return true;
}

void AppNavigator::removeTop(const QVariant& value) {
    // The local pointer keeps the route alive to the end of the function, while top() and
    // updateVisibility() already see the shorter stack.
    std::unique_ptr<Entry> entry = std::move(m_routes.back());
    m_routes.pop_back();
    if (entry->animation) {
        // The route may be popped while it still slides in. Stopping also deletes the animation,
        // which was started with DeleteWhenStopped.
        entry->animation->stop();
    }
    if (entry->scrim) {
        entry->scrim->hide();
        entry->scrim->deleteLater();
    }
    QWidget* content = entry->route->content();
    if (content != nullptr) {
        content->hide();
    }
    updateVisibility();
    if (!m_routes.empty()) {
        if (QWidget* below = m_routes.back()->route->content()) {
            below->setFocus();
        }
    }
    // The observer is told while the route still exists. finish() comes after that, because its
    // continuations may run at once and push a new route onto a stack that must be in order by
    // then.
    m_observer->didPop(*entry->route, top());
    m_observer->forget(entry->route.get());
    entry->route->finish(value);
    // Deleted later: the pop may come from inside the content's own event handler.
    if (content != nullptr) {
        content->deleteLater();
    }
}

void AppNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAll();
}

void AppNavigator::placeAll() {
    for (auto& entry : m_routes) {
        place(*entry);
    }
}

void AppNavigator::place(Entry& entry) {
    QWidget* content = entry.route->content();
    if (content == nullptr) {
        return;
    }
    // The content is raised below, so its scrim goes up first to stay between it and the routes under it.
    if (entry.scrim) {
        entry.scrim->setGeometry(rect());
        entry.scrim->raise();
    }
    QRect target;
    switch (entry.route->kind()) {
        case RouteKind::Page:
        case RouteKind::FullscreenDialog:
            target = rect();
            break;
        case RouteKind::Dialog: {
            const QSize hint =
                content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
            // The width is settled first, as the height may depend on it. In a window 400 wide, a
            // hint of 520 becomes 400 - 48 = 352, and the dialog starts at x 24.
            const int w = std::min(hint.width(), std::max(0, width() - 2 * kDialogMargin));
            const int h = std::min(content->hasHeightForWidth() ? content->heightForWidth(w) : hint.height(),
                                   std::max(0, height() - 2 * kDialogMargin));
            target = QRect((width() - w) / 2, (height() - h) / 2, w, h);
            break;
        }
        case RouteKind::BottomSheet: {
            const int w = std::min(width(), content->maximumWidth());
            int h = 0;
            // An exact fraction sets the height whatever the content needs. Otherwise the content
            // gets what it wants up to a limit: in a window 600 high with a maximum of 0.5, a wish
            // for 400 gives 300 and one for 200 stays 200.
            if (const QVariant exact = content->property(kSheetHeightFraction); exact.isValid()) {
                h = static_cast<int>(std::lround(height() * std::clamp(exact.toDouble(), 0.0, 1.0)));
            } else {
                const int wanted =
                    content->hasHeightForWidth() ? content->heightForWidth(w) : content->sizeHint().height();
                const double fraction = content->property(kSheetMaxHeightFraction).isValid()
                                            ? content->property(kSheetMaxHeightFraction).toDouble()
                                            : kDefaultSheetMaxHeightFraction;
                h = std::clamp(wanted, 0, static_cast<int>(height() * std::clamp(fraction, 0.0, 1.0)));
            }
            target = QRect((width() - w) / 2, height() - h, w, h);
            break;
        }
        case RouteKind::Popup:
            // A popup is placed by its opener; keep it inside the window.
            target = content->geometry();
            // The size is limited before the position, which depends on it. In a window 400 wide,
            // a popup 150 wide at x 300 moves to x 250; one as wide as the window goes to 0.
            target.setSize(target.size().boundedTo(size()));
            target.moveLeft(std::clamp(target.left(), 0, std::max(0, width() - target.width())));
            target.moveTop(std::clamp(target.top(), 0, std::max(0, height() - target.height())));
            break;
    }
    content->setGeometry(target.translated(entry.slideOffset));
    content->raise();
}

void AppNavigator::animateIn(Entry& entry) {
    const RouteKind kind = entry.route->kind();
    // place() reads a popup's target back from its current geometry, so a slide offset would add
    // up with every call.
    if (kind == RouteKind::Popup) {
        return;
    }
    auto* animation = new QVariantAnimation(this);
    entry.animation = animation;
    AppRoute* route = entry.route.get();
    // Finds the entry by comparing route pointers, without reading through the stored one. Once
    // the route has left the stack this gives null, and the callbacks leave it alone.
    const auto findEntry = [this, route]() -> Entry* {
        for (auto& e : m_routes) {
            if (e->route.get() == route) {
                return e.get();
            }
        }
        return nullptr;
    };
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    if (kind == RouteKind::Dialog) {
        animation->setDuration(kScrimFadeMs);
        animation->setEasingCurve(QEasingCurve::Linear);
        connect(animation, &QVariantAnimation::valueChanged, this, [findEntry](const QVariant& v) {
            if (Entry* e = findEntry(); e != nullptr && e->scrim) {
                // Halfway through, the alpha is 138 * 0.5 = 69. The card itself stands at its
                // final place from the start.
                e->scrim->setAlpha(static_cast<int>(kScrimAlpha * v.toDouble()));
            }
        });
    } else {
        const bool fromBelow = kind == RouteKind::BottomSheet || kind == RouteKind::FullscreenDialog;
        animation->setDuration(kind == RouteKind::BottomSheet ? kSheetSlideMs : kPageSlideMs);
        // What comes from below starts lower by its own height, which is known because the caller
        // has placed it already. A page starts a twelfth of the window's width to the right: 100
        // in a window 1200 wide.
        const QPoint start =
            fromBelow ? QPoint(0, std::max(1, route->content()->height())) : QPoint(std::max(1, width() / 12), 0);
        entry.slideOffset = start;
        // Moves the content to its starting point at once, so that it isn't seen at its resting
        // place before the first step.
        place(entry);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, findEntry, start](const QVariant& v) {
            if (Entry* e = findEntry()) {
                // The share of the way still to go: at 0.75 a start of 100 leaves an offset of 25.
                // Placing the entry again at each step also follows a resize during the slide.
                const double left = 1.0 - v.toDouble();
                e->slideOffset = QPoint(static_cast<int>(start.x() * left), static_cast<int>(start.y() * left));
                if (e->scrim) {
                    e->scrim->setAlpha(static_cast<int>(kScrimAlpha * v.toDouble()));
                }
                place(*e);
            }
        });
    }
    connect(animation, &QVariantAnimation::finished, this, [this, findEntry] {
        if (Entry* e = findEntry()) {
            e->slideOffset = {};
            place(*e);
        }
        // The animation no longer counts as running here, so an opaque route now hides those below
        // it.
        updateVisibility();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppNavigator::updateVisibility() {
    // Everything below the topmost opaque route is hidden, unless that route is still sliding in.
    bool covered = false;
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        Entry& entry = **it;
        QWidget* content = entry.route->content();
        const bool visible = !covered;
        if (content != nullptr) {
            content->setVisible(visible);
        }
        if (entry.scrim) {
            entry.scrim->setVisible(visible);
        }
        // Set only after the entry itself has been shown, so the opaque route stays visible. With
        // a dialog over an opaque page B over a page A, the dialog and B are shown and A is
        // hidden.
        if (entry.route->isOpaque() && !(entry.animation && entry.animation->state() == QAbstractAnimation::Running)) {
            covered = true;
        }
    }
    // Stacking order follows the stack.
    for (auto& entry : m_routes) {
        if (entry->scrim) {
            entry->scrim->raise();
        }
        if (QWidget* content = entry->route->content()) {
            content->raise();
        }
    }
}

#include "moc_app_navigator.cpp"
