#pragma once

#include <QAccessible>
#include <QWidget>

// A painted control that takes a click (a tile, a row, a drop zone, a held button): Tab and the pointer give it the
// focus, Space, Enter or Return press it, and assistive technology sees it in its role, named by its accessible
// name (or its tooltip), with a press action.
class TapControl : public QWidget {
    Q_OBJECT

public:
    explicit TapControl(QAccessible::Role role, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const { return m_role; }
    // What a press from the keyboard or from assistive technology does.
    virtual void press() = 0;
    // Shown as chosen (a picked tile); assistive technology reads it as checked.
    virtual bool isChecked() const { return false; }
    // Takes a press now (a zone dimmed by its page takes none, though the widget stays enabled).
    virtual bool canPress() const { return true; }

protected:
    // A pressing key went down (`down`) or up; a press happens on the way down. A control held while a key is held
    // takes both.
    virtual void pressKey(bool down);
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QAccessible::Role m_role;
};
