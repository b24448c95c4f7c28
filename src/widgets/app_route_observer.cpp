/*
 * Keeps a set of subscribers per route and, on a push or pop, tells those of the route underneath.
 * Routes serve only as map keys and are never dereferenced here. A null previous route reaches
 * nobody, because subscribe refuses null.
 */
#include "widgets/app_route_observer.h"

#include <vector>

void AppRouteObserver::subscribe(RouteAware* subscriber, const AppRoute* route) {
    if (subscriber != nullptr && route != nullptr) {
        m_subscribers[route].insert(subscriber);
    }
}

void AppRouteObserver::unsubscribe(RouteAware* subscriber) {
    for (auto& [route, subscribers] : m_subscribers) {
        subscribers.erase(subscriber);
    }
}

namespace {

// A copy, so a subscriber may unsubscribe (or subscribe another) while it is told.
std::vector<RouteAware*> subscribersOf(const std::map<const AppRoute*, std::set<RouteAware*>>& table,
                                       const AppRoute* route) {
    const auto found = table.find(route);
    if (found == table.end()) {
        return {};
    }
    return {found->second.begin(), found->second.end()};
}

}  // namespace

void AppRouteObserver::didPush(const AppRoute& route, const AppRoute* previous) {
    for (RouteAware* subscriber : subscribersOf(m_subscribers, previous)) {
        // The loop runs over a copy, so this check skips a subscriber that an earlier callback in
        // the same round has unsubscribed and perhaps destroyed.
        if (m_subscribers[previous].contains(subscriber)) {
            subscriber->didPushNext(route);
        }
    }
}

void AppRouteObserver::didPop(const AppRoute& route, const AppRoute* previous) {
    for (RouteAware* subscriber : subscribersOf(m_subscribers, previous)) {
        if (m_subscribers[previous].contains(subscriber)) {
            subscriber->didPopNext(route);
        }
    }
}

void AppRouteObserver::forget(const AppRoute* route) {
    // Without this, a later route allocated at the same address would inherit the old route's
    // subscribers.
    m_subscribers.erase(route);
}

AppRouteObserver& appRouteObserver() {
    static AppRouteObserver observer;
    return observer;
}
