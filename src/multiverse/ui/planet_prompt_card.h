#pragma once

#include <functional>
#include <vector>

#include <QFrame>
#include <QPainterPath>
#include <QString>

class QLabel;

// What a prompt card says and offers.
struct PlanetPromptCardContent {
    QPainterPath icon;  // before the title, and on the confirming button
    QString title;
    QString question;
    std::vector<QString> rowLabels;  // rows of a label and a value; the values come with setRowValue
    QString dismissLabel;            // the text button
    QString confirmLabel;            // the filled button
    QPainterPath confirmIcon;
    int maxWidth = 300;
};

// The card of a prompt over a planet's surface: a header with an icon, the title and a close button, a question,
// rows of facts, an optional line, and a dismissing text button beside a filled confirming one. The close button
// and the text button both dismiss.
class PlanetPromptCard : public QFrame {
    Q_OBJECT

public:
    PlanetPromptCard(const PlanetPromptCardContent& content, std::function<void()> onDismiss,
                     std::function<void()> onConfirm, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void setRowValue(std::size_t row, const QString& value);
    // Hidden while empty.
    void setLine(const QString& line);

private:
    int m_maxWidth;
    std::vector<QLabel*> m_values;
    QLabel* m_line = nullptr;
};
