#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QVariant>

class QWidget;

// How a route is presented inside the window. Pages and full-screen dialogs cover everything below them;
// dialogs, bottom sheets and popups (menus, dropdowns) lie over a scrim and leave the route below visible.
enum class RouteKind {
    Page,
    FullscreenDialog,
    Dialog,
    BottomSheet,
    Popup,
};

// One entry of the navigator's stack: its content widget, how it is shown, and the result it completes with
// when it is popped. The navigator owns the route and its content.
class AppRoute : public QObject {
    Q_OBJECT

public:
    AppRoute(RouteKind kind, QWidget* content, QString name = {});
    ~AppRoute() override;

    RouteKind kind() const { return m_kind; }
    // A name for logs and tests; may be empty.
    const QString& name() const { return m_name; }
    QWidget* content() const { return m_content; }

    // Pages and full-screen dialogs hide what lies below them.
    bool isOpaque() const { return m_kind == RouteKind::Page || m_kind == RouteKind::FullscreenDialog; }
    // Dialogs, bottom sheets and popups: routes that do not pause a world they cover.
    bool isPopup() const { return !isOpaque(); }

    // Completes once, when the route leaves the navigator: with the value given to pop, or an invalid QVariant
    // when the route was dismissed without one (a tap on the scrim, a replace, the navigator going away).
    QFuture<QVariant> result() { return m_promise.future(); }

    bool isFinished() const { return m_finished; }
    // Completes the result; later calls do nothing.
    void finish(const QVariant& value);

private:
    RouteKind m_kind;
    QString m_name;
    QPointer<QWidget> m_content;
    QPromise<QVariant> m_promise;
    bool m_finished = false;
};
