#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_library.h"
#include "engine/kessal_reply.h"
#include "standin_control.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// What the chat benches share: the stand-in's control, the event loop run for a while or until a condition holds, a
// save folder of its own with one library, and the app's navigator in a 1280×800 window with a plain home page under
// the chat.

inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 120'000, int stepMs = 5) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        runFor(stepMs);
    }
    return true;
}

// Turns of a question and an answer each.
inline KessalJson someTurns(int count) {
    KessalJson turns = KessalJson::array();
    for (int i = 0; i < count; ++i) {
        turns.push_back({{"user", "Question " + std::to_string(i)}, {"assistant", "Answer " + std::to_string(i)}});
    }
    return turns;
}

// A save folder for the storage layer and the engine, holding one library, "Notes": a temporary one, or the given
// folder kept from an earlier run (its first library is reused; filled() tells whether a run filled it).
class ChatBenchSaveFolder {
public:
    explicit ChatBenchSaveFolder(const QString& kept = {}) {
        m_root = kept.isEmpty() ? m_dir.path() : kept;
        const QString& root = m_root;
        QDir().mkpath(root + "/documents/zozizadivo");
        ZozizadivoStorage::setRootForTesting(root + "/documents/zozizadivo", root + "/documents");
        KessalEngine& engine = KessalEngine::instance();
        engine.setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        m_filledMark = kept.isEmpty() ? QString() : root + "/filled";
        if (!m_filledMark.isEmpty() && QFile::exists(m_filledMark)) {
            for (const KessalJson& row : engine.ragListProjects()) {
                m_library = QString::fromStdString(row.value("id", std::string()));
                break;
            }
        }
        if (m_library.isEmpty()) {
            m_library = QString::fromStdString(engine.ragCreateProject("Notes"));
        }
    }
    const QString& library() const { return m_library; }
    // The folder that holds the save folder.
    const QString& root() const { return m_root; }
    // Whether a kept folder was filled by an earlier run; markFilled() notes that this run filled it.
    bool filled() const { return !m_filledMark.isEmpty() && QFile::exists(m_filledMark); }
    void markFilled() const {
        if (!m_filledMark.isEmpty()) {
            QFile mark(m_filledMark);
            mark.open(QIODevice::WriteOnly);
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_library;
    QString m_filledMark;
};

// The navigator inside the notice host, shown, with a plain home page.
class ChatBenchWindow {
public:
    ChatBenchWindow()
        : m_host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }),
          m_navigator(new AppNavigator(&m_observer)) {
        m_host.setChild(m_navigator);
        m_host.resize(1280, 800);
        m_navigator->push(RouteKind::Page, new QLabel("home"), AppNavigator::Transition::None);
        m_host.show();
    }
    AppNavigator& navigator() { return *m_navigator; }
    QWidget& window() { return m_host; }

private:
    AppRouteObserver m_observer;
    AppNoticeHost m_host;
    AppNavigator* m_navigator;
};
