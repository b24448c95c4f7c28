#pragma once

#include <chrono>
#include <functional>

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The local socket through which a second start on a save folder asks the app that holds the folder to raise its
// window. The socket is named after the folder and lives in the user's runtime folder, open to this user only.
// The running app listens (only while it holds the folder's lock); a second start sends "raise" and waits for
// "raised".
class RunningAppLink : public QObject {
    Q_OBJECT

public:
    // How long a second start waits for the running app's answer.
    static constexpr std::chrono::milliseconds kAnswerLimit{5000};

    explicit RunningAppLink(QObject* parent = nullptr);
    ~RunningAppLink() override;

    // The socket's name for the folder: the same folder, however it is spelled, gives the same name.
    static QString socketName(const QString& folder);

    // Starts answering second starts on the folder. A socket left by an app that ended is replaced, so call this
    // only while holding the folder's lock. False when the socket cannot be made; the app runs on without it.
    bool listen(const QString& folder);

    // Asks the app on the folder to raise its window; `answered` runs once, later, on the context's thread: true when a
    // running app said it raised its window, false when none answered within the limit.
    static void askToRaise(const QString& folder, QObject* context, std::function<void(bool answered)> answered,
                           std::chrono::milliseconds limit = kAnswerLimit);

signals:
    // A second start asked for the window.
    void raiseRequested();

private:
    void answer(QLocalSocket* peer);

    QLocalServer* m_server = nullptr;
};
