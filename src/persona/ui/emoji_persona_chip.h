#pragma once

#include <functional>

#include <QAbstractButton>

#include "persona/emoji_catalog.h"

class QLabel;
class QPushButton;

// A sheet's persona choice: the persona's face (a robot without one) and its name with what a tap does, on the
// chat's surface colour. A tap on the face or the text runs the pick action; "Test" shows only with a preview
// action and runs it.
class EmojiPersonaChip : public QAbstractButton {
    Q_OBJECT

public:
    EmojiPersonaChip(EmojiPersonaRef persona, std::function<void()> onPick, std::function<void()> onPreview = {},
                     QWidget* parent = nullptr);

    // The sheets pass a preview action exactly when a persona is chosen.
    void setPersona(EmojiPersonaRef persona, std::function<void()> onPreview = {});
    const EmojiPersonaRef& persona() const { return m_persona; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect faceBox() const;
    void showTitle();

    EmojiPersonaRef m_persona;
    std::function<void()> m_onPreview;
    QString m_title;
    QLabel* m_titleLabel;
    QLabel* m_hint;
    QPushButton* m_test;
};
