#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "echo/echo_poll.h"
#include "echo/emoji_destruction_power.h"
#include "engine/edge_failure_log.h"

class EchoCodexEmojiPowersTab;
class EchoCodexSkillsTab;
class EchoDexTab;
class EchoPartyTab;
class EchoPendingBanner;
class KessalEngine;
class QLabel;
class QStackedWidget;
class QTabBar;

// The full-screen page of the captured echo species and the eight-slot party. It runs inside a KessalEngineScope
// that carries the world's engine and owns every party action: the engine changes first, the engine's codex is
// then merged into the codex store and saved, and the page re-reads the engine's echo poll and tells its caller
// through onChanged. The tabs are views; their requests come back here. After every wait (a sheet, a menu) an
// action goes on only while the page is still shown.
class EchoCodexPage : public QWidget {
    Q_OBJECT

public:
    EchoCodexPage(EchoPoll initialPoll, std::function<void()> onChanged, QWidget* parent = nullptr);

    // The poll the page shows: the caller's until the first refresh, which runs before the page is first shown.
    const EchoPoll& poll() const { return m_poll; }
    // The dex search text; it lasts for the page's lifetime.
    const QString& query() const { return m_query; }

    // Merges the engine's codex into the store (not saved) and re-reads the engine's echo poll.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildTabs();
    // Shows the poll and the store's entries in the header, the banner and the tabs.
    void showState();
    void showDexEntries();
    std::shared_ptr<KessalEngine> engine() const;

    // The party actions.
    void toggleCall(int slot, bool called);
    void callAll();
    void retractAll();
    void instructTarget(int slot);
    void showSlotMenu(int slot);
    void clearSlot(int slot);
    void pickSpeciesForSlot(int slot);
    void assignTraitToSlot(int slot, const EchoTrait& trait);
    void openDexAssign(const EchoCodexEntry& entry);
    void assignPending();
    void openPowerDemo(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait);

    // Runs an engine change whose result is ignored, then merges and saves, refreshes and tells the caller.
    void changeParty(const char* edge, const std::function<void(KessalEngine&)>& change);
    // The callback handed to the assign steps: refresh, then onChanged, while the page is shown.
    std::function<void()> doneCallback();
    // Refresh, then onChanged.
    void refreshAndNotify();

    EchoPoll m_poll;
    std::function<void()> m_onChanged;
    QString m_query;
    bool m_refreshedOnce = false;

    QLabel* m_stats = nullptr;
    EchoPendingBanner* m_banner = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_tabs = nullptr;
    EchoDexTab* m_dexTab = nullptr;
    EchoCodexSkillsTab* m_skillsTab = nullptr;
    EchoCodexEmojiPowersTab* m_powersTab = nullptr;
    EchoPartyTab* m_partyTab = nullptr;
    EdgeFailureLog m_edgeFailures;
};
