/*
 * Draws four tabs, a stats line and a pending banner from two sources: m_poll, the last echo poll
 * read, and the shared codex store. showState pushes both into the views, and refresh renews both
 * from the engine before calling it. Tab signals arrive here, become engine calls or sheets, and
 * end in a refresh; the power demo alone changes nothing on the page. Engine calls made here run
 * inside try blocks that report to m_edgeFailures under a short label, so a failed action leaves
 * the page usable.
 */
#include "echo/ui/echo_codex_page.h"

#include <exception>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "echo/echo_codex_page_rules.h"
#include "echo/echo_codex_store.h"
#include "echo/echo_dex_search.h"
#include "echo/echo_party_rules.h"
#include "echo/echo_party_slots.h"
#include "echo/ui/echo_actions.h"
#include "echo/ui/echo_codex_emoji_powers_tab.h"
#include "echo/ui/echo_codex_skills_tab.h"
#include "echo/ui/echo_dex_tab.h"
#include "echo/ui/echo_emoji_power_demo_page.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_party_picker.h"
#include "echo/ui/echo_party_tab.h"
#include "echo/ui/echo_pending_banner.h"
#include "echo/ui/echo_slot_menu.h"
#include "echo/ui/echo_theme.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "widgets/app_dialog.h"
#include "widgets/app_notice_host.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/widget_mounted.h"

EchoCodexPage::EchoCodexPage(EchoPoll initialPoll, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_poll(std::move(initialPoll)), m_onChanged(std::move(onChanged)) {
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header has to be built first: both builders append to the same column, and buildTabs
    // ends in showState, which writes to the m_stats and m_banner created by buildHeader.
    buildHeader();
    buildTabs();
}

void EchoCodexPage::buildHeader() {
    // The cast relies on the constructor having installed a QVBoxLayout on the page; buildTabs
    // depends on the same thing.
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 4);
    bar->setSpacing(4);

    auto* back = new QToolButton;
    back->setIcon(glyphIcon(menu_icons::backArrow()));
    back->setToolTip(tr("Back"));
    connect(back, &QToolButton::clicked, this, [this] { closeRoute(this); });
    bar->addWidget(back);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(tr("Echo Codex"));
    title->setFont(AppFonts::kEchoPageTitle.applyTo(title->font()));
    m_stats = new QLabel;
    m_stats->setFont(AppFonts::kMedium12.applyTo(m_stats->font()));
    m_stats->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.55)));
    titles->addWidget(title);
    titles->addWidget(m_stats);
    bar->addLayout(titles, 1);

    auto* refreshButton = new QToolButton;
    refreshButton->setIcon(glyphIcon(echo_icons::refresh()));
    refreshButton->setToolTip(tr("Refresh"));
    connect(refreshButton, &QToolButton::clicked, this, &EchoCodexPage::refresh);
    bar->addWidget(refreshButton);
    column->addLayout(bar);

    m_banner = new EchoPendingBanner;
    connect(m_banner, &EchoPendingBanner::assignRequested, this, &EchoCodexPage::assignPending);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(12, 4, 12, 4);
    bannerRow->addWidget(m_banner);
    column->addLayout(bannerRow);
}

void EchoCodexPage::buildTabs() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_tabBar = new QTabBar;
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    // The order of these four tabs must match the order of the addWidget calls on m_tabs below,
    // because the tab index is used unchanged as the stack index: Dex 0, Skills 1, Powers 2, Party
    // 3.
    m_tabBar->addTab(tr("Dex"));
    m_tabBar->addTab(tr("Skills"));
    m_tabBar->addTab(tr("Powers"));
    m_tabBar->addTab(tr("Party"));
    column->addWidget(m_tabBar);

    m_tabs = new QStackedWidget;
    m_dexTab = new EchoDexTab;
    m_dexTab->setQuery(m_query);
    // Typing refilters the dex list alone, without an engine call; the skills and powers tabs keep
    // the full list of entries.
    connect(m_dexTab, &EchoDexTab::queryChanged, this, [this](const QString& text) {
        m_query = text;
        showDexEntries();
    });
    connect(m_dexTab, &EchoDexTab::assignRequested, this, &EchoCodexPage::openDexAssign);
    connect(m_dexTab, &EchoDexTab::powerDemoRequested, this, &EchoCodexPage::openPowerDemo);
    m_tabs->addWidget(m_dexTab);
    m_skillsTab = new EchoCodexSkillsTab;
    connect(m_skillsTab, &EchoCodexSkillsTab::powerDemoRequested, this, &EchoCodexPage::openPowerDemo);
    m_tabs->addWidget(m_skillsTab);
    m_powersTab = new EchoCodexEmojiPowersTab;
    connect(m_powersTab, &EchoCodexEmojiPowersTab::powerDemoRequested, this, &EchoCodexPage::openPowerDemo);
    m_tabs->addWidget(m_powersTab);

    m_partyTab = new EchoPartyTab;
    connect(m_partyTab, &EchoPartyTab::pickSpeciesRequested, this, &EchoCodexPage::pickSpeciesForSlot);
    connect(m_partyTab, &EchoPartyTab::slotMenuRequested, this,
            [this](int slot, const EchoLoadoutSlot&) { showSlotMenu(slot); });
    connect(m_partyTab, &EchoPartyTab::callRequested, this, &EchoCodexPage::toggleCall);
    connect(m_partyTab, &EchoPartyTab::callAllRequested, this, &EchoCodexPage::callAll);
    connect(m_partyTab, &EchoPartyTab::retractAllRequested, this, &EchoCodexPage::retractAll);
    connect(m_partyTab, &EchoPartyTab::instructTargetRequested, this, &EchoCodexPage::instructTarget);
    connect(m_partyTab, &EchoPartyTab::assignPendingRequested, this, &EchoCodexPage::assignPending);
    m_tabs->addWidget(m_partyTab);
    // Connecting this late loses nothing: the tab bar and the stack each select index 0 when they
    // get their first item, so they already agree.
    connect(m_tabBar, &QTabBar::currentChanged, m_tabs, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabs, 1);
    // Shows the caller's poll and the store as they stand, before the engine is asked. It must
    // come last, since showState uses the pointers of the four tabs.
    showState();
}

void EchoCodexPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first refresh runs once, before the first frame, so the page is drawn from the engine's own poll.
    if (!m_refreshedOnce) {
        // Set before the call, so a first refresh that fails is not tried again on a later show;
        // the Refresh button and the party actions still run one.
        m_refreshedOnce = true;
        refresh();
    }
}

// Called inside try blocks, where the result is used without a null test. The assign actions call
// KessalEngineScope::read instead and stop quietly when it gives null.
std::shared_ptr<KessalEngine> EchoCodexPage::engine() const {
    return KessalEngineScope::of(this);
}

void EchoCodexPage::refresh() {
    try {
        const std::shared_ptr<KessalEngine> world = engine();
        EchoCodexStore::instance().mergeFromEngineJSON(world->echoCodexJSON());
        // m_poll is replaced after parsing has succeeded, so an exception here leaves the earlier
        // poll whole. The codex merge above is not undone in that case, and showState draws the
        // merged entries beside the old poll.
        m_poll = EchoPoll::fromJson(world->echoPoll());
        m_edgeFailures.succeeded("codex refresh");
    } catch (const std::exception& error) {
        // The page keeps what it showed.
        m_edgeFailures.failed("codex refresh", error);
    }
    showState();
}

void EchoCodexPage::showState() {
    const EchoCodexStore& store = EchoCodexStore::instance();
    m_stats->setText(
        QString::fromStdString(echoCodexStatsLine(store.entries().size(), store.totalCaptured(), m_poll.following)));
    // An empty optional is passed when the rule says no pending species is to be shown, so a trait
    // left in the poll does not reach the banner by itself.
    m_banner->setTrait(echoPendingAssignShown(m_poll) ? m_poll.pendingTrait : std::nullopt);
    showDexEntries();
    m_skillsTab->setEntries(store.entries());
    m_powersTab->setEntries(store.entries());
    m_partyTab->setPoll(m_poll, store.entries(), m_poll.pendingAssign);
}

// Filters the store's full list afresh on each call, so shortening the search text brings entries
// back. Both a new query and a new codex state must pass through here.
void EchoCodexPage::showDexEntries() {
    m_dexTab->setEntries(filterDexEntries(EchoCodexStore::instance().entries(), m_query.toStdString()));
}

void EchoCodexPage::refreshAndNotify() {
    // The refresh comes first so that a caller reading poll() from its callback sees the new
    // state. refresh catches standard exceptions itself, so the callback also runs after a failed
    // read.
    refresh();
    if (m_onChanged) {
        m_onChanged();
    }
}

std::function<void()> EchoCodexPage::doneCallback() {
    // The callback can outlive the page, so it holds a QPointer, which turns null on deletion, and
    // tests it before the cast. The cast is valid because the pointer was made from this page.
    return [page = QPointer<QWidget>(this)] {
        if (widgetMounted(page)) {
            static_cast<EchoCodexPage*>(page.data())->refreshAndNotify();
        }
    };
}

void EchoCodexPage::changeParty(const char* edge, const std::function<void(KessalEngine&)>& change) {
    try {
        const std::shared_ptr<KessalEngine> world = engine();
        change(*world);
        // Reached when the change did not throw; a failed change therefore neither merges nor
        // saves the codex.
        EchoCodexStore::instance().keepEngineCodex(*world);
        m_edgeFailures.succeeded(edge);
    } catch (const std::exception& error) {
        m_edgeFailures.failed(edge, error);
    }
    // Runs after a failure too, so a control that already moved in the party tab is set back to
    // what the engine reports.
    refreshAndNotify();
}

// The flag is the wanted state and not a request to flip it: slot 3 with true ends in
// echoSetLoadoutCalled(3, true), whatever the slot was before.
void EchoCodexPage::toggleCall(int slot, bool called) {
    changeParty("call one", [slot, called](KessalEngine& world) { world.echoSetLoadoutCalled(slot, called); });
}

void EchoCodexPage::callAll() {
    changeParty("call all", [](KessalEngine& world) { world.echoCallAll(); });
}

void EchoCodexPage::retractAll() {
    changeParty("retract all", [](KessalEngine& world) { world.echoRetractAll(); });
}

void EchoCodexPage::instructTarget(int slot) {
    try {
        // The engine is told before the store, so an exception skips both the store's new index
        // and the save, and the two do not drift apart. changeParty is not used because it would
        // also tell the caller.
        engine()->echoSetActiveIndex(slot);
        EchoCodexStore& store = EchoCodexStore::instance();
        store.setActiveIndex(slot);
        store.save();
        m_edgeFailures.succeeded("instruct target");
    } catch (const std::exception& error) {
        m_edgeFailures.failed("instruct target", error);
    }
    // The world's HUD is not told: the instructed slot shows only here.
    refresh();
}

void EchoCodexPage::showSlotMenu(int slot) {
    whenFinished(showEchoSlotMenu(this), this, [this, slot](const QFuture<QVariant>& chosen) {
        if (!widgetMounted(this)) {
            return;
        }
        const QVariant choice = chosen.result();
        // This test has to precede toInt, which gives 0 for an invalid variant and could then pass
        // for a real menu choice.
        if (!choice.isValid()) {
            return;
        }
        if (choice.toInt() == static_cast<int>(EchoSlotMenuChoice::changeEcho)) {
            pickSpeciesForSlot(slot);
        } else if (choice.toInt() == static_cast<int>(EchoSlotMenuChoice::removeFromParty)) {
            clearSlot(slot);
        }
    });
}

void EchoCodexPage::clearSlot(int slot) {
    bool cleared = false;
    try {
        // There are two ways to fail, a false result and an exception. Both leave cleared false
        // and lead to the same notice, but the failure log records just the exception.
        cleared = echoClearPartySlot(*engine(), slot);
        m_edgeFailures.succeeded("clear slot");
    } catch (const std::exception& error) {
        m_edgeFailures.failed("clear slot", error);
    }
    if (!cleared) {
        showAppNotice(this, {.text = tr("Could not clear slot"), .error = true});
    }
    refreshAndNotify();
}

void EchoCodexPage::pickSpeciesForSlot(int slot) {
    const QPointer<QWidget> page(this);
    showEchoCodexTraitPicker(
        this, EchoCodexStore::instance().entries(),
        [page, slot](const EchoTrait& trait) {
            if (widgetMounted(page)) {
                static_cast<EchoCodexPage*>(page.data())->assignTraitToSlot(slot, trait);
            }
        },
        QString::fromStdString(echoTraitPickerTitle(slot)));
}

void EchoCodexPage::assignTraitToSlot(int slot, const EchoTrait& trait) {
    std::shared_ptr<KessalEngine> world = KessalEngineScope::read(this);
    if (!world) {
        return;
    }
    // The slot is fixed here, while openDexAssign leaves it out of the same flow. The closing
    // refresh also runs when the flow ends without an assignment, and it does not tell the caller;
    // that is left to doneCallback.
    whenFinished(openEchoTraitAssignFlow(this, std::move(world), trait, doneCallback(), m_poll, slot), this,
                 [this](const QFuture<void>&) {
                     if (widgetMounted(this)) {
                         refresh();
                     }
                 });
}

void EchoCodexPage::openDexAssign(const EchoCodexEntry& entry) {
    std::shared_ptr<KessalEngine> world = KessalEngineScope::read(this);
    if (!world) {
        return;
    }
    whenFinished(openEchoTraitAssignFlow(this, std::move(world), entry.trait, doneCallback(), m_poll), this,
                 [this](const QFuture<void>&) {
                     if (widgetMounted(this)) {
                         refresh();
                     }
                 });
}

void EchoCodexPage::assignPending() {
    std::shared_ptr<KessalEngine> world = KessalEngineScope::read(this);
    if (!world) {
        return;
    }
    // No trait or slot is passed on: the panel gets the poll, which carries the pending species.
    // The banner and the party tab both lead here.
    whenFinished(openEchoAssignPanel(this, std::move(world), doneCallback(), m_poll), this,
                 [this](const QFuture<void>&) {
                     if (widgetMounted(this)) {
                         refresh();
                     }
                 });
}

void EchoCodexPage::openPowerDemo(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait) {
    // The page is the context, also for a request from a sheet: its scope carries the world's engine.
    openEchoEmojiPowerDemo(this, power, trait);
}

#include "moc_echo_codex_page.cpp"
