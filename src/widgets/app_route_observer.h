#pragma once

#include <map>
#include <set>

class AppRoute;

// A widget state that wants to hear when its own route is covered or uncovered by the route directly above it.
class RouteAware {
public:
    virtual ~RouteAware() = default;
    // A route was pushed directly over the subscriber's route.
    virtual void didPushNext(const AppRoute& next) = 0;
    // The route directly above the subscriber's route was popped; its route is on top again.
    virtual void didPopNext(const AppRoute& popped) = 0;
};

// The application's one route observer. The navigator tells it of pushes and pops; it passes them on to the
// subscribers of the route that was covered or uncovered. Replacing a route notifies nobody.
class AppRouteObserver {
public:
    void subscribe(RouteAware* subscriber, const AppRoute* route);
    // Removes the subscriber from every route's set.
    void unsubscribe(RouteAware* subscriber);

    // Called by the navigator.
    void didPush(const AppRoute& route, const AppRoute* previous);
    void didPop(const AppRoute& route, const AppRoute* previous);
    // The route left the navigator: its subscriber set is dropped.
    void forget(const AppRoute* route);

private:
    std::map<const AppRoute*, std::set<RouteAware*>> m_subscribers;
};

// The process-wide observer that the application's navigator reports to.
AppRouteObserver& appRouteObserver();
