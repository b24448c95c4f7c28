/*
 * Holds at most one screen saver inhibition, identified by the cookie that the service returns
 * asynchronously. The wanted state is kept apart from the cookie and the pending flag, so
 * switching while a request is under way is settled when its reply arrives.
 */
#include "app/screen_wake_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

}  // namespace

DBusScreenWakeLock::DBusScreenWakeLock(QObject* parent) : QObject(parent) {}

DBusScreenWakeLock::~DBusScreenWakeLock() {
    m_wanted = false;
    release();
}

void DBusScreenWakeLock::setEnabled(bool on) {
    m_wanted = on;
    if (!on) {
        release();
        return;
    }
    // A second Inhibit would bring a second cookie, and only one can be stored. Switching off and
    // on again during a request needs no new call: the pending reply finds m_wanted true and its
    // cookie is kept.
    if (m_cookie != 0 || m_requesting) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    inhibit << QStringLiteral("ZoziZadivo") << QStringLiteral("The world is on screen");
    m_requesting = true;
    // As a child of this object the watcher dies with it, so the callback cannot run on a
    // destroyed lock.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        m_requesting = false;
        const QDBusPendingReply<quint32> reply = *call;
        // The cookie stays 0 and the pending flag is already cleared, so the next setEnabled(true)
        // asks again.
        if (reply.isError()) {
            return;
        }
        m_cookie = reply.value();
        // Switched off while the request was under way.
        if (!m_wanted) {
            release();
        }
    });
}

void DBusScreenWakeLock::release() {
    if (m_cookie == 0) {
        return;
    }
    QDBusMessage uninhibit = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    uninhibit << m_cookie;
    // Cleared without waiting for an answer, so a repeated release() sends nothing.
    m_cookie = 0;
    QDBusConnection::sessionBus().asyncCall(uninhibit);
}

#include "moc_screen_wake_lock.cpp"
