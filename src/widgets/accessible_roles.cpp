/*
 * Gives custom controls and icon buttons a proper face for screen readers. A factory answers Qt's
 * requests for accessible interfaces: a TapControl gets its own class, another widget the role
 * stored on it by setAccessibleRole(). Beside it, an application-wide event filter copies tooltips
 * into the names of buttons without text. Both are put in place once by
 * installAccessibleControls().
 */
#include "widgets/accessible_roles.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "widgets/tap_control.h"

namespace {

constexpr const char* kRoleProperty = "accessibleRole";
// The button's accessible name is its tooltip, and follows it.
constexpr const char* kNamedByTip = "accessibleNameFromTip";

// Names each icon button by its tooltip as the tooltip is set or changed.
class IconButtonNames : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched); button != nullptr && button->text().isEmpty()) {
                // A name set elsewhere is left alone; the flag marks names that came from here and
                // may be replaced. When a tip goes from "Mute" to "Unmute", the first fills the
                // empty name and sets the flag, and the second gets through because of it.
                if (button->accessibleName().isEmpty() || button->property(kNamedByTip).toBool()) {
                    button->setAccessibleName(button->toolTip());
                    button->setProperty(kNamedByTip, true);
                }
            }
        }
        // The event is only observed, so it always goes on to its receiver.
        return false;
    }
};

class TapControlAccessible : public QAccessibleWidget {
public:
    explicit TapControlAccessible(TapControl* control) : QAccessibleWidget(control, control->accessibleRole()) {}

    QString text(QAccessible::Text kind) const override {
        QString said = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && said.isEmpty()) {
            said = widget()->toolTip();
        }
        return said;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // A control that is enabled as a widget but cannot be pressed right now is reported as
        // disabled too.
        state.disabled = state.disabled || !control()->canPress();
        const QAccessible::Role role = control()->accessibleRole();
        if (role == QAccessible::CheckBox || role == QAccessible::RadioButton) {
            state.checkable = true;
            state.checked = control()->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled() && control()->canPress()) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override {
        // The same test as in actionNames(), made again because the control may have changed since
        // the names were read.
        if (action == pressAction() && widget()->isEnabled() && control()->canPress()) {
            control()->press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a TapControl.
    TapControl* control() const { return static_cast<TapControl*>(widget()); }
};

// Returning null leaves the object to Qt's other factories. TapControl is tested first, so a role
// property on one has no effect here.
QAccessibleInterface* accessibleControl(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (auto* control = qobject_cast<TapControl*>(object)) {
        return new TapControlAccessible(control);
    }
    // Read only when the interface is created, and Qt then keeps that interface, so the role
    // belongs on the widget before it is first asked for.
    const QVariant role = object->property(kRoleProperty);
    if (role.isValid()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
    }
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    // The static's initialiser runs once, so repeated calls are harmless. The application object
    // must exist by then, as it carries the filter and owns it. Tooltips set earlier are not
    // picked up until they change.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleControl);
        QCoreApplication::instance()->installEventFilter(new IconButtonNames(QCoreApplication::instance()));
        return true;
    }();
    (void)installed;
}

void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    // Without the factory nothing would read the property.
    installAccessibleControls();
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}

void announceAlert(QWidget& widget) {
    // The event can live on the stack because updateAccessibility() is done with it when it
    // returns.
    QAccessibleEvent event(&widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
