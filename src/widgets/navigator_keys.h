#pragma once

#include <QObject>
#include <QPointer>

class AppNavigator;
class QAbstractButton;
class FocusRing;
class QKeyEvent;
class QWidget;

// The keys every route of a navigator shares. Enter or Return on a focused button presses it, as Space does.
// Escape on a page or a full-screen panel presses its Back or Close button (the last one shown, so a panel laid over
// the page goes first); sheets and dialogs close on Escape by themselves. Focus moved by the keyboard is drawn by a
// focus ring.
class NavigatorKeys : public QObject {
    Q_OBJECT

public:
    explicit NavigatorKeys(AppNavigator& navigator);

    // The Back button Escape presses on the top route, a page; null when it has none shown.
    QAbstractButton* backButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool concerns(const QObject* receiver) const;
    bool pressFocusedButton(QObject* receiver, const QKeyEvent& key);
    bool goBack();
    // The ring lives with the widgets it is drawn beside, and is made again once they went.
    FocusRing& ring();

    AppNavigator& m_navigator;
    QPointer<FocusRing> m_ring;
    // The last press came from the keyboard, not from the pointer.
    bool m_keysLead = true;
};
