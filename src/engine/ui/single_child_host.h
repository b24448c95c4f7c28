#pragma once

#include <QPointer>
#include <QWidget>

// A widget that lays its one child out to fill it, the shape of the scopes that wrap a view.
class SingleChildHost : public QWidget {
    Q_OBJECT

public:
    explicit SingleChildHost(QWidget* child = nullptr, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // Takes the child over, laid out to fill the host; an earlier child is deleted.
    void setChild(QWidget* child);

private:
    QPointer<QWidget> m_child;
};
