#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

// The scene runner's top bar: a dark shade that fades out downwards, the back button at the left, the title
// centred in bold on one line (cut with an ellipsis), and a slot at the right that keeps the title centred: an
// empty box kSlotWidth wide until something is put there.
class SceneRunnerTopBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;
    static constexpr int kSlotWidth = 48;

    explicit SceneRunnerTopBar(QString title, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    QToolButton* backButton() const { return m_back; }
    // Puts the widget in the right-hand slot in place of what was there.
    void setTrailing(QWidget* widget);
    QWidget* trailing() const { return m_trailing; }

signals:
    void backClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QHBoxLayout* m_row;
    QToolButton* m_back;
    QWidget* m_trailing;
};
