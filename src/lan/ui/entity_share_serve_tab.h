#pragma once

#include <QWidget>

class AppSwitch;
class EntitySharePageState;
class QLabel;
class QPushButton;
class ShareRowList;
class ShareRowModel;

// The model sync page's "Share out" tab: the port line, the sharing switch with where it listens, the copy button
// of the first IP, and the local models to offer with Select all / Deselect all. It reads the state on refresh()
// and calls its actions.
class EntityShareServeTab : public QWidget {
    Q_OBJECT

public:
    explicit EntityShareServeTab(EntitySharePageState& state, QWidget* parent = nullptr);

    void refresh();

    ShareRowModel* offerModel() const { return m_offerModel; }

private:
    EntitySharePageState& m_state;
    QLabel* m_portLine = nullptr;
    AppSwitch* m_switch = nullptr;
    QLabel* m_switchSubtitle = nullptr;
    QPushButton* m_copy = nullptr;
    QLabel* m_localText = nullptr;
    QLabel* m_offerCaption = nullptr;
    ShareRowModel* m_offerModel = nullptr;
    ShareRowList* m_offerList = nullptr;
    QPushButton* m_toggleAll = nullptr;
};
