/*
 * Starts a route's promise on construction and completes it at most once; the destructor supplies
 * an invalid value if nothing finished it earlier.
 */
#include "widgets/app_route.h"

#include <QWidget>

AppRoute::AppRoute(RouteKind kind, QWidget* content, QString name)
    : m_kind(kind), m_name(std::move(name)), m_content(content) {
    m_promise.start();
}

AppRoute::~AppRoute() {
    finish({});
}

void AppRoute::finish(const QVariant& value) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_promise.addResult(value);
    m_promise.finish();
}

#include "moc_app_route.cpp"
