#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QString>

#include "app/page_poll.h"
#include "base/kessal_json.h"

class KessalEngine;

// What the models page needs of the screen, injected so the page's flows run without a display.
struct AIModelsPageServices {
    // Opens the pipeline sheet for one catalog entry with the task record read last; `onChanged` is called after
    // the sheet re-read its entry. The future finishes when the sheet closes.
    std::function<QFuture<void>(const KessalJson& entry, std::function<void()> onChanged, const KessalJson& task)>
        openPipelineSheet;
    // The page is still shown; nothing changes or opens once it is not.
    std::function<bool()> mounted;
    int pollIntervalMs = 300;  // 0: no poll timer (tests call pollTask)
};

// The models page without its widgets: the boot (physics library, models folder, AI storage root), the catalog,
// the engine's task record polled every 300 ms, and opening a model's pipeline sheet. The catalog is read again
// only on demand: after the boot, by refreshCatalog(), when a sheet reports a change and when it closes.
class AIModelsPageState : public QObject {
    Q_OBJECT

public:
    // A failed boot (the models folder or the engine could not be had) waits for retry().
    enum class Phase { booting, bootFailed, ready };

    AIModelsPageState(KessalEngine& engine, AIModelsPageServices services, QObject* parent = nullptr);

    // Boots from the event loop, so the page shows its spinner first.
    void start();
    // After a failed boot: booting again, from the event loop.
    void retry();
    // The catalog replaces the list and clears the error line; a read that throws keeps the list and shows why.
    void refreshCatalog();
    // The engine's task record; a read that throws keeps the last one.
    void pollTask();
    // Opens the pipeline sheet for the catalog entry at `index`; its closing reads the catalog again.
    void openModel(int index);
    // The page closed: the poll stops and nothing changes any more.
    void close();

    Phase phase() const { return m_phase; }
    bool loading() const { return m_phase != Phase::ready; }
    const KessalJson& catalog() const { return m_catalog; }
    const KessalJson& task() const { return m_task; }
    const std::optional<QString>& modelsDir() const { return m_modelsDir; }
    // The failed boot's or the last failed catalog read's text.
    const std::optional<QString>& error() const { return m_error; }
    bool pollRunning() const { return m_poll.timerRunning(); }

signals:
    void changed();

private:
    void boot();
    void readTask();
    bool mounted() const { return m_poll.mounted(); }

    KessalEngine& m_engine;
    AIModelsPageServices m_services;
    Phase m_phase = Phase::booting;
    KessalJson m_catalog = KessalJson::array();  // catalog entries, in the engine's order
    KessalJson m_task = KessalJson::object();
    std::optional<QString> m_modelsDir;
    std::optional<QString> m_error;
    PagePoll m_poll;
};
