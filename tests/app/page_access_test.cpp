// Every page as composed, for a user without a mouse and for a screen reader: each control that takes input has a
// name and a role through QAccessible, each sheet and panel is a dialog, and Tab reaches each control that takes a
// click.

#include <algorithm>
#include <iostream>
#include <set>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>

#include "chat/ai_chat_controller.h"
#include "every_page_walk.h"
#include "widgets/chat_card_list.h"
#include "widgets/chat_input_field.h"

namespace page_access_test {

// A widget a user clicks or types into: the toolkit's controls, and a custom one that shows the pointing hand.
bool takesInput(const QWidget& widget) {
    // A widget the pointer passes through takes no click (a chip that only shows a figure).
    if (qobject_cast<const QScrollBar*>(&widget) != nullptr || widget.testAttribute(Qt::WA_TransparentForMouseEvents)) {
        return false;
    }
    if (qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
        qobject_cast<const QLineEdit*>(&widget) != nullptr || qobject_cast<const QTextEdit*>(&widget) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
        qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
        qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QTabBar*>(&widget) != nullptr ||
        qobject_cast<const QAbstractItemView*>(&widget) != nullptr) {
        return true;
    }
    return widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::PointingHandCursor;
}

// The item views' viewports take the clicks of their view.
bool isViewport(const QWidget& widget) {
    const auto* view = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return view != nullptr && view->viewport() == &widget;
}

// The controls a user sees in the root and can use now.
std::vector<QWidget*> shownControls(QWidget* root) {
    std::vector<QWidget*> controls;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (widget->isVisible() && widget->isEnabled() && !widget->rect().isEmpty() && !isViewport(*widget) &&
            takesInput(*widget)) {
            controls.push_back(widget);
        }
    }
    return controls;
}

QString describe(const QWidget& widget) {
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) {
        text += " #" + widget.objectName();
    }
    for (const QString& said : {widget.accessibleName(), widget.toolTip()}) {
        if (!said.isEmpty()) {
            text += " \"" + said + "\"";
            break;
        }
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget);
        button != nullptr && !button->text().isEmpty()) {
        text += " \"" + button->text() + "\"";
    }
    return text;
}

// Roles that say only that something is there, not what a user can do with it.
bool isControlRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::NoRole:
        case QAccessible::Client:
        case QAccessible::Pane:
        case QAccessible::Grouping:
        case QAccessible::Window:
        case QAccessible::Border:
        case QAccessible::Separator:
        case QAccessible::StaticText:
        case QAccessible::Graphic:
            return false;
        default:
            return true;
    }
}

class PageAccessTest : public EveryPageWalkTest {
protected:
    // Each interface in the accessible tree under `node`, the node first.
    static void eachAccessible(QAccessibleInterface* node, const std::function<void(QAccessibleInterface&)>& visit,
                               int depth = 0) {
        if (node == nullptr || !node->isValid() || depth > 64) {
            return;
        }
        visit(*node);
        for (int i = 0; i < node->childCount(); ++i) {
            eachAccessible(node->child(i), visit, depth + 1);
        }
    }
};

// One suite each, so that the two walks run side by side.
using ControlNames = PageAccessTest;
using TabReach = PageAccessTest;

TEST_F(ControlNames, EveryControlThatTakesInputHasANameAndARoleAndEverySheetIsADialog) {
    int controls = 0;
    int named = 0;
    walk([&](const WalkStop& stop) {
        const std::vector<QWidget*> shown = shownControls(stop.root);
        const std::set<QObject*> wanted(shown.begin(), shown.end());
        std::set<QObject*> seen;
        QStringList unnamed;
        eachAccessible(QAccessible::queryAccessibleInterface(stop.root), [&](QAccessibleInterface& node) {
            QObject* object = node.object();
            const bool item =
                object == nullptr && (node.role() == QAccessible::ListItem || node.role() == QAccessible::Cell ||
                                      node.role() == QAccessible::TreeItem);
            if (!item && (object == nullptr || !wanted.contains(object) || !seen.insert(object).second)) {
                return;
            }
            ++controls;
            const QString name = node.text(QAccessible::Name).trimmed();
            if (!name.isEmpty() && isControlRole(node.role())) {
                ++named;
            } else {
                unnamed << (item ? QStringLiteral("an item of a list") : describe(*static_cast<QWidget*>(object))) +
                               QStringLiteral(" (role %1)").arg(int(node.role()));
            }
        });
        for (QWidget* widget : shown) {
            if (!seen.contains(widget)) {
                ++controls;
                unnamed << describe(*widget) + " (not in the accessible tree)";
            }
        }
        EXPECT_EQ(unnamed.join('\n').toStdString(), "") << "controls without a name or a role in " << stop.name;
        if (stop.dialog) {
            bool dialog = false;
            for (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(stop.root); node != nullptr;
                 node = node->parent()) {
                dialog = dialog || node->role() == QAccessible::Dialog;
            }
            EXPECT_TRUE(dialog) << stop.name << " is not a dialog to assistive technology";
        }
    });
    std::cout << "controls with a name and a role: " << named << " of " << controls << "\n";
}

TEST_F(TabReach, EveryControlThatTakesAClickIsReached) {
    walk([&](const WalkStop& stop) {
        // A page may rebuild a control while the keys go through it (a poll's news): the one gone is not looked for.
        std::vector<QPointer<QWidget>> shown;
        for (QWidget* control : shownControls(stop.root)) {
            shown.emplace_back(control);
        }
        std::set<QWidget*> missing(shown.begin(), shown.end());
        const std::size_t presses = 2 * shown.size() + 10;
        for (std::size_t press = 0; press < presses && !missing.empty(); ++press) {
            key(Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // A control whose proxy took the focus is reached through it, a text field's own buttons through the
            // field.
            std::erase_if(missing, [&shown, focus](QWidget* control) {
                const bool gone = std::none_of(shown.begin(), shown.end(),
                                               [control](const QPointer<QWidget>& kept) { return kept == control; });
                return gone || control == focus ||
                       (focus != nullptr &&
                        (control->focusProxy() == focus ||
                         (qobject_cast<QLineEdit*>(focus) != nullptr && control->parentWidget() == focus)));
            });
        }
        QStringList never;
        for (const QPointer<QWidget>& control : shown) {
            if (control && missing.contains(control)) {
                never << describe(*control);
            }
        }
        EXPECT_EQ(never.join('\n').toStdString(), "") << "Tab never reaches these in " << stop.name;
    });
}

}  // namespace page_access_test

namespace page_access_test {

using KeyboardWalk = PageAccessTest;

// Keys only, as a user without a mouse: from the world to the chat, into the saved thread, a message sent and
// answered, and back to the world.
TEST_F(KeyboardWalk, OpensAThreadSendsAMessageAndComesBackToTheWorld) {
    AppNavigator& navigator = this->navigator();
    // Tab until the focus is on a widget the condition accepts.
    const auto tabTo = [this](const std::function<bool(QWidget*)>& accepts) {
        for (int press = 0; press < 60; ++press) {
            key(Qt::Key_Tab);
            if (QApplication::focusWidget() != nullptr && accepts(QApplication::focusWidget())) {
                return true;
            }
        }
        return false;
    };
    const auto dockChat = [](QWidget* focus) {
        const auto* slot = qobject_cast<MultiverseDockSlot*>(focus);
        return slot != nullptr && slot->spec().kind == DockSlotKind::chat;
    };
    ASSERT_TRUE(tabTo(dockChat)) << "Tab never reaches the dock's Chat";
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == 2 && chatPage() != nullptr; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !chatPage()->controller().state().threads.empty(); }, kWaitMs));
    runPostedWork();

    ASSERT_TRUE(tabTo([](QWidget* focus) { return qobject_cast<ChatCardList*>(focus) != nullptr; }))
        << "Tab never reaches the thread's card";
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return chatPage()->controller().state().inZarnikChat(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            auto* field = qobject_cast<ChatInputField*>(QApplication::focusWidget());
            return field != nullptr && field->isEnabled();
        },
        kWaitMs))
        << "the message field has not the keyboard";
    QTest::keyClicks(QApplication::focusWidget(), "moths?");
    const std::size_t turns = chatPage()->controller().state().turns.size();
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const AIChatState& state = chatPage()->controller().state();
            return state.turns.size() > turns && !state.busy() && !state.replyRunning() &&
                   !state.turns.back().value("assistant", std::string()).empty();
        },
        kWaitMs))
        << "no answer";

    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return std::holds_alternative<chat_session::Home>(chatPage()->controller().state().open); }, kWaitMs));
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == 1; }, kWaitMs));
}

}  // namespace page_access_test
