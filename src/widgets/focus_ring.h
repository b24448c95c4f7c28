#pragma once

#include <QPointer>
#include <QWidget>

// A ring in the theme's primary colour around the widget that took the focus from the keyboard (Tab or Backtab),
// so a keyboard user sees where the keys go. A press of the pointer hides it; text fields and widgets with the
// kDrawsOwnFocus property set draw their own focus and get no ring. It never takes the pointer.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kDrawsOwnFocus = "drawsOwnFocus";

    explicit FocusRing(QWidget* parent = nullptr);

    // The widget the ring is drawn around; null while hidden.
    QWidget* target() const { return isVisible() ? m_target.data() : nullptr; }
    // Draws the ring around the focus widget, or hides it when that widget draws its own focus.
    void follow(QWidget* focused);
    void hideRing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_target;
};
