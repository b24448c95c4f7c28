#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace support {

enum class ButtonShown { any, only };

// The first T below root whose text is the label, else the first whose tool tip or accessible name is (an icon-only
// button); with ButtonShown::only, only a button shown within root. Null when there is none.
template <typename T = QAbstractButton>
T* findButton(const QWidget& root, const QString& label, ButtonShown shown = ButtonShown::any) {
    const auto candidates = root.findChildren<T*>();
    const auto eligible = [&](const T* button) { return shown == ButtonShown::any || button->isVisibleTo(&root); };
    for (T* button : candidates) {
        if (button->text() == label && eligible(button)) {
            return button;
        }
    }
    for (T* button : candidates) {
        if ((button->toolTip() == label || button->accessibleName() == label) && eligible(button)) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace support
