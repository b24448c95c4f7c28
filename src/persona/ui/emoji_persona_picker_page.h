#pragma once

#include <QFuture>
#include <QWidget>

#include "persona/emoji_catalog.h"

class EmojiPersonaPickerView;

// The persona picker as a full-screen page on the chat's page colour: the picker view with its header. A pick
// closes the page with that persona; Back, Escape and the platform's back key close it without one.
class EmojiPersonaPickerPage : public QWidget {
    Q_OBJECT

public:
    explicit EmojiPersonaPickerPage(EmojiPersonaRef current, QWidget* parent = nullptr);

    EmojiPersonaPickerView* view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EmojiPersonaPickerView* m_view;
};

// Pushes the picker page on the navigator above the context. The future completes with the picked persona (the
// very object passed as `current` from "Keep current"), or null when the page is left without a pick or there is
// no navigator.
QFuture<EmojiPersonaRef> showEmojiPersonaPicker(const QWidget* context, const EmojiPersonaRef& current);
