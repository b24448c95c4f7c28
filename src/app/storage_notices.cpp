#include "app/storage_notices.h"

#include <mutex>

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

namespace storage_notices {
namespace {

struct Notices {
    std::mutex mutex;
    QSet<QString> told;
    QStringList waiting;
    Sink sink;
    // Raised by every setSink, so a text posted for an earlier sink is not heard by a later one.
    quint64 sinkSerial = 0;
};

Notices& notices() {
    static Notices state;
    return state;
}

// Posts the text to the sink of this serial, on the UI thread.
void post(const QString& text, quint64 serial) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [text, serial] {
            Sink sink;
            {
                Notices& state = notices();
                const std::lock_guard lock(state.mutex);
                if (serial != state.sinkSerial) {
                    return;
                }
                sink = state.sink;
            }
            if (sink) {
                sink(text);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace

void failed(const QString& path, const QString& text) {
    Notices& state = notices();
    const std::lock_guard lock(state.mutex);
    if (state.told.contains(path)) {
        return;
    }
    state.told.insert(path);
    if (state.sink) {
        post(text, state.sinkSerial);
    } else {
        state.waiting.append(text);
    }
}

void succeeded(const QString& path) {
    Notices& state = notices();
    const std::lock_guard lock(state.mutex);
    state.told.remove(path);
}

void setSink(Sink sink) {
    Notices& state = notices();
    const std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
    ++state.sinkSerial;
    if (state.sink && !state.waiting.isEmpty()) {
        post(state.waiting.join('\n'), state.sinkSerial);
        state.waiting.clear();
    }
}

}  // namespace storage_notices
