// Names and labels that come from a peer or the engine, far longer than any cut, on the views that show them: the Doze
// Link sheet, the host tab, the model sync page and the swarm's voter chips show each cut, and open at once.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "engine/kessal_engine.h"
#include "lan/entity_share_state.h"
#include "lan/plex_host_state.h"
#include "lan/ui/entity_share_page.h"
#include "lan/ui/plex_host_tab.h"
#include "lan/ui/plex_link_sheet.h"
#include "lan/ui/share_row_model.h"
#include "support/chat_ui_window.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "swarm/swarm_vote_controller.h"
#include "swarm/ui/swarm_ask_panel.h"
#include "widgets/chat_card_list.h"

namespace peer_names_test {

// A few cut names side by side on one line.
constexpr qsizetype kLongestShown = 2 * shown_text::kMaxLabelChars;

// Built once, at the first call, and handed out by reference: 65'536 letters, far beyond the
// length of any label.
const std::string& hugeName() {
    static const std::string name(64 * 1024, 'n');
    return name;
}

// Makes the named engine call answer with the given JSON. The reply is dumped to text first, so it
// sits in the control message as a string and not as a nested object.
void replyWith(const char* exportName, const KessalJson& reply) {
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{exportName, reply.dump()}}}}.dump()), 0) << exportName;
}

void collect(const QString& text, QStringList& shown) {
    if (!text.isEmpty()) {
        shown << text;
    }
}

// Every text the widget and those inside it show: labels, buttons, drop-down items, accessible names and the
// shown roles of their lists' rows.
QStringList shownTexts(QWidget& root) {
    // Nothing here asks whether a widget is visible, so text prepared in a hidden one is held to
    // the same rules.
    QStringList shown;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    // findChildren() leaves out the widget it is called on, so the root is added by hand.
    widgets.push_back(&root);
    for (QWidget* widget : widgets) {
        // Read for every widget, before the chain below picks at most one kind for it.
        collect(widget->accessibleName(), shown);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            collect(label->text(), shown);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            collect(button->text(), shown);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                collect(combo->itemText(i), shown);
            }
        } else if (auto* list = qobject_cast<QAbstractItemView*>(widget); list && list->model()) {
            // Each list's own subtitle role; the other roles it has are keys, never shown.
            std::vector<int> roles{Qt::DisplayRole, Qt::AccessibleTextRole, Qt::ToolTipRole};
            if (qobject_cast<ChatCardModel*>(list->model()) != nullptr) {
                roles.push_back(ChatCardModel::subtitleRole);
            } else if (qobject_cast<ShareRowModel*>(list->model()) != nullptr) {
                roles.push_back(ShareRowModel::SubtitleRole);
            }
            // Reads the model and not the painted rows, so rows scrolled out of sight are covered
            // as well.
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                for (const int role : roles) {
                    collect(list->model()->index(row, 0).data(role).toString(), shown);
                }
            }
        }
    }
    return shown;
}

// True once some text has the name's letters followed directly by the ellipsis. That proves two
// things at once: the name has reached the view, and it was cut there. An ordinary label such as
// "Scanning…" does not match.
bool showsACutName(QWidget& root) {
    for (const QString& text : shownTexts(root)) {
        if (text.contains(QStringLiteral("nnnn…"))) {
            return true;
        }
    }
    return false;
}

class PeerNamesTest : public ChatUiTest {
protected:
    // Opens each view with the name given in every field a peer or the engine fills, waits until `shows` holds of
    // what it shows, then hands the view to `check`.
    void forEachView(const KessalJson& name, const std::function<bool(QWidget&)>& shows,
                     const std::function<void(QWidget&)>& check);

    void SetUp() override {
        standin::reset();
        KessalEngine::instance().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    }
    void TearDown() override {
        SwarmVoteController::instance().cancel();
        SwarmVoteController::instance().clearSession();
        ChatUiTest::TearDown();
        standin::reset();
    }

    TempSaveFolder folder;
};

void PeerNamesTest::forEachView(const KessalJson& name, const std::function<bool(QWidget&)>& shows,
                                const std::function<void(QWidget&)>& check) {
    // Shared by both host tab cases, whose functions capture it by reference, so it has to be
    // declared before them and outlive the loop.
    PlexHostState hostState(KessalEngine::instance(), AIInferenceBackend::gpu, 0);
    // One voter of each type, because the two carry their name in different fields: personaName
    // and entityName.
    const KessalJson voters = {{{"type", "emojiPersona"}, {"personaId", 1}, {"personaName", name}},
                               {{"type", "entity"}, {"entityId", "buddy"}, {"entityName", name}}};
    const KessalJson swarmStore = {{"groups", {{{"id", "sw_a"}, {"name", "Crew A"}, {"members", voters}}}}};
    // One view and how to reach it. For each case the loop calls arrange, then open, then poll for
    // as long as it waits. Arranging has to come first, so that the view already meets the name
    // when it reads for the first time.
    struct Case {
        const char* view;
        std::function<void()> arrange;
        std::function<QWidget*()> open;
        // Reads the engine again, where the view has no timer of its own here.
        std::function<void()> poll = [] {};
    };
    const auto openHostTab = [&]() -> QWidget* {
        // Refreshed before the tab is built, so the tab starts from the reply just arranged and
        // not from the status of the case before.
        hostState.refresh();
        auto* tab = new PlexHostTab(hostState);
        navigator->push(RouteKind::Page, tab, AppNavigator::Transition::None, "host");
        return tab;
    };
    const Case cases[] = {
        {"Doze Link sheet, joined to a host",
         [&] {
             replyWith("KessalPlexStatusJSON",
                       {{"connected", true}, {"remote_host", name}, {"remote_repo", name}, {"remote_backend", name}});
         },
         [&] {
             showPlexLinkSheet(home, KessalEngine::instance());
             return top<PlexLinkSheet>();
         }},
        {"Doze Link sheet, a scan's found host",
         [&] {
             replyWith(
                 "KessalPlexStatusJSON",
                 {{"scanning", true},
                  {"scan_detail", name},
                  {"local_ips", {name}},
                  {"scan_hits",
                   {{{"ip", name}, {"device", name}, {"repo_id", name}, {"backend", name}, {"slots_free", name}}}}});
         },
         [&] {
             showPlexLinkSheet(home, KessalEngine::instance());
             return top<PlexLinkSheet>();
         }},
        {"host tab, hosting with a client",
         [&] {
             replyWith("KessalPlexStatusJSON", {{"hosting", true},
                                                {"repo_id", name},
                                                {"backend", name},
                                                {"local_ips", {name}},
                                                {"clients", {{{"device", name}, {"slot_id", name}}}}});
         },
         openHostTab},
        {"host tab, a model's title in the drop-down",
         [&] {
             // An empty status clears the hosting reply of the case before; the name can then come
             // only from the model list set on the next line.
             replyWith("KessalPlexStatusJSON", KessalJson::object());
             // This title does not come through an engine reply but is set on the state directly,
             // with one model whose entity exists so that there is an entry to show.
             hostState.setModels(KessalJson::array({{{"repo_id", "a/b"}, {"title", name}, {"entity_exists", true}}}));
         },
         openHostTab},
        {"model sync page, serving and a scan's peers",
         [&] {
             // Serving and scanning are both on, so a single reply fills the texts of the two
             // tabs: the own address and offered model on one side, the scan's detail and its peer
             // on the other.
             replyWith("KessalAIEntityShareStatusJSON",
                       {{"serving", true},
                        {"local_ips", {name}},
                        {"local_entities", {{{"repo_id", "a/b"}, {"title", name}, {"dtype", name}}}},
                        {"scanning", true},
                        {"scan_detail", name},
                        {"peers", {{{"ip", name}, {"device", name}}}}});
         },
         [&] {
             auto* page = new EntitySharePage(KessalEngine::instance(), 0);
             navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "model-sync");
             return page;
         },
         [&] {
             EntitySharePageState& state = top<EntitySharePage>()->state();
             // The page must finish booting before it is polled. Until then this does nothing, and
             // the waiting loop calls it again.
             if (!state.booting()) {
                 state.pollTick();
             }
         }},
        {"swarm voter chips",
         [&] {
             // The voters come from a saved file and not from an engine reply, so the file has to
             // be there before the panel opens.
             TempSaveFolder::writeText(folder.path("swarm_store.json"), QByteArray::fromStdString(swarmStore.dump()));
         },
         [&] {
             auto* panel = new MultiverseSwarmAskPanel([] {}, [] {}, {});
             navigator->push(RouteKind::Page, panel, AppNavigator::Transition::None, "swarm ask");
             return panel;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        c.arrange();
        QWidget* view = c.open();
        ASSERT_NE(view, nullptr);
        // Each round polls, lets the window settle and looks again. A view that never shows the
        // name ends the whole function here, with the trace above naming the view.
        ASSERT_TRUE(waitFor([&] {
            c.poll();
            settle();
            return shows(*view);
        }));
        // Runs only after the name has appeared. On a view that is still blank the checks on its
        // texts would pass without having tested anything.
        check(*view);
        // Goes back to the first route, so that the next case's top() finds its own view and not
        // one left open.
        while (navigator->depth() > 1) {
            navigator->pop();
        }
        settle();
    }
}

TEST_F(PeerNamesTest, EveryViewCutsAHugeNameFromAPeerOrTheEngine) {
    // The same huge name goes into every field the cases fill, and the wait ends at the first cut
    // text.
    forEachView(hugeName(), showsACutName, [](QWidget& view) {
        for (const QString& text : shownTexts(view)) {
            // The limit is two full labels, as a line may join a few cut names. A failure prints
            // only the first 80 characters, since an uncut name would flood the log.
            EXPECT_LE(text.size(), kLongestShown) << text.left(80).toStdString();
        }
    });
}

// A name with NUL, an ESC sequence, BEL, BS, C1 controls and direction overrides and isolates shows its letters only,
// so no peer can reorder or hide what is shown beside its name.
TEST_F(PeerNamesTest, EveryViewDropsControlsAndDirectionOverridesFromAName) {
    // The NUL is added as a single char, because a literal turned into a string would end at it.
    // "evil" is a literal of its own, since its e would otherwise be read as one more hex digit of
    // the escape before it.
    const std::string hostile = std::string("\x1b[31mzz") + '\0' + "\x07\b\xE2\x80\xAE" + "evil" +
                                "\xE2\x81\xA6\xC2\x9B\xC2\x85\xE2\x80\xAAx\xE2\x81\xA9";
    // Names the characters that must not be left: controls below 0x20 except newline and tab, 0x7F
    // to 0x9F, and the two ranges of direction marks. ESC, for example, is 0x1B and falls into the
    // first group. All ranges lie within 16 bits, so looking at one QChar at a time is enough.
    const auto dropped = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) ||
               (u >= 0x2066 && u <= 0x2069);
    };
    forEachView(
        hostile,
        [](QWidget& view) {
            for (const QString& text : shownTexts(view)) {
                // Those four letters stand together in the name with no control between them, so
                // they survive the cleaning and tell that the name has arrived.
                if (text.contains(QStringLiteral("evil"))) {
                    return true;
                }
            }
            return false;
        },
        [&](QWidget& view) {
            for (const QString& text : shownTexts(view)) {
                // Applied to every text of the view and not only to the one with the name, so a
                // control that slipped into a tooltip or an accessible name is caught too.
                EXPECT_TRUE(std::none_of(text.begin(), text.end(), dropped)) << text.toStdString();
            }
        });
}

}  // namespace peer_names_test
