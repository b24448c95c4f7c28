#pragma once

#include <QAbstractButton>
#include <QString>

// One view tile of the construct host panel: its label above a small key hint (also its tooltip), tinted with the
// panel's green while selected, its label dimmed while disabled.
class ConstructViewTile : public QAbstractButton {
    Q_OBJECT

public:
    ConstructViewTile(const QString& label, const QString& hint, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hint;
    bool m_selected = false;
};
