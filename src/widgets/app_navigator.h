#pragma once

#include <memory>
#include <vector>

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include "widgets/app_route.h"

class AppRouteObserver;
class QVariantAnimation;

// The route stack of the application's one window: pages, full-screen dialogs, dialogs, bottom sheets and
// popups, each a widget drawn inside the navigator. Routes below an opaque route are hidden; a popup route lies
// over a scrim above the route below it. Every push and pop is reported to the route observer.
class AppNavigator : public QWidget {
    Q_OBJECT

public:
    // A bottom sheet's content may set this property (a double 0..1) to take more or less of the window's
    // height than the default 9/16.
    static constexpr const char* kSheetMaxHeightFraction = "sheetMaxHeightFraction";
    static constexpr double kDefaultSheetMaxHeightFraction = 9.0 / 16.0;
    // A bottom sheet's content may set this property (a double 0..1) to take exactly that part of the window's
    // height, whatever its content asks for.
    static constexpr const char* kSheetHeightFraction = "sheetHeightFraction";
    // A popup route's content may set this property to false so a tap on its scrim does not close it.
    static constexpr const char* kRouteDismissible = "routeDismissible";

    enum class Transition { Default, None };

    explicit AppNavigator(AppRouteObserver* observer = nullptr, QWidget* parent = nullptr);
    ~AppNavigator() override;

    // The navigator nearest to the widget (the widget itself included), walking up its parents; null when
    // there is none.
    static AppNavigator* of(const QWidget* widget);

    // Puts the content on top as a route of the kind; the navigator takes the content over. The future
    // completes when the route is popped (see AppRoute::result).
    QFuture<QVariant> push(RouteKind kind, QWidget* content, Transition transition = Transition::Default,
                           const QString& name = {});
    // Removes the top route (unless it is the only one) and completes it with the value. False when there was
    // nothing to pop.
    bool pop(const QVariant& value = {});
    // Pops the route whose content is the widget or holds it, with the value; false when no route holds it.
    // The route need not be on top: the routes above it are popped first.
    bool popRouteOf(const QWidget* widget, const QVariant& value = {});
    // Replaces the top route by a new one; the old one completes without a value. Nobody is told: the new
    // route takes the old one's place.
    QFuture<QVariant> replace(RouteKind kind, QWidget* content, Transition transition = Transition::Default,
                              const QString& name = {});

    // Read-only view of the stack, bottom first.
    int depth() const { return static_cast<int>(m_routes.size()); }
    const AppRoute* top() const;
    const AppRoute* routeAt(int index) const;
    // The route whose content is the widget or holds it; null when none.
    const AppRoute* routeOf(const QWidget* widget) const;

signals:
    // After every push, pop and replace.
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry;

    void placeAll();
    void place(Entry& entry);
    void updateVisibility();
    void animateIn(Entry& entry);
    Entry* entryOf(const QWidget* widget) const;
    std::unique_ptr<Entry> makeEntry(RouteKind kind, QWidget* content, const QString& name);
    void removeTop(const QVariant& value);

    AppRouteObserver* m_observer;
    std::vector<std::unique_ptr<Entry>> m_routes;
};
