#pragma once

#include <functional>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "app/storage_notices.h"

// Disk failures that really happen, for the file layer and the stores.
namespace disk_faults {

// Runs `body` in a child process whose files cannot grow past `limitBytes` (RLIMIT_FSIZE, with SIGXFSZ ignored, so a
// write past it fails with EFBIG) and returns the child's exit code: body's result, or -1 when it did not exit.
// The child ends with _exit, so nothing of the test run is torn down twice.
inline int inChildWithFileSizeLimit(rlim_t limitBytes, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::_exit(::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : 100);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// While alive, no file of the process grows past `bytes` (the soft RLIMIT_FSIZE, with SIGXFSZ ignored, so that a
// write past it fails with EFBIG on every thread).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        m_held = ::getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        const rlimit lowered{bytes, m_before.rlim_max};
        m_held = m_held && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        if (m_held) {
            ::setrlimit(RLIMIT_FSIZE, &m_before);
        }
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool held() const { return m_held; }

private:
    rlimit m_before{};
    bool m_held = false;
    void (*m_signal)(int) = SIG_DFL;
};

// While alive, files are opened as an unprivileged user: under root (CI, containers) the effective user and group
// become "nobody" (65534), which mode bits bind; otherwise the user is unprivileged already and nothing changes.
class AsUnprivilegedUser {
public:
    static constexpr uid_t kNobody = 65534;

    AsUnprivilegedUser() : m_wasRoot(::geteuid() == 0) {
        if (m_wasRoot) {
            m_dropped = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        }
    }
    ~AsUnprivilegedUser() {
        if (m_wasRoot) {
            (void)!::seteuid(0);
            (void)!::setegid(0);
        }
    }
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    // False when root could not give up its rights.
    bool holds() const { return !m_wasRoot || m_dropped; }

private:
    bool m_wasRoot;
    bool m_dropped = false;
};

// Lets every user into `folder` and the folders above it up to `top` (a test's temporary folder is 0700).
inline void openFoldersToOthers(const QString& top, const QString& folder) {
    for (QString at = folder; at.startsWith(top); at = at.section('/', 0, -2)) {
        ::chmod(QFile::encodeName(at).constData(), 0755);
        if (at == top) {
            break;
        }
    }
}

// What the save folder told the user while alive (texts heard by the notice sink, the posted events delivered).
class HeardNotices {
public:
    // Texts told before it was made (by earlier tests) are dropped.
    HeardNotices() {
        storage_notices::setSink([this](const QString& text) { m_texts.append(text); });
        QCoreApplication::processEvents();
        m_texts.clear();
    }
    ~HeardNotices() { storage_notices::setSink(nullptr); }
    HeardNotices(const HeardNotices&) = delete;
    HeardNotices& operator=(const HeardNotices&) = delete;

    const QStringList& texts() {
        QCoreApplication::processEvents();
        return m_texts;
    }

private:
    QStringList m_texts;
};

}  // namespace disk_faults
