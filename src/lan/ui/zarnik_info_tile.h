#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// A row of a small label, its value as selectable plain text and a copy button that puts the value on the
// clipboard.
class ZarnikInfoTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 72;

    explicit ZarnikInfoTile(const QString& label, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;
    QToolButton* copyButton() const { return m_copy; }

private:
    QLabel* m_value;
    QToolButton* m_copy;
};
