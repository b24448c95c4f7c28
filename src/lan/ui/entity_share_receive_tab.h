#pragma once

#include <QWidget>

class AppSpinner;
class EntitySharePageState;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ShareRowList;
class ShareRowModel;

// The model sync page's "Download" tab: the device IP field with Connect, the network scan with its progress,
// the devices found, and the connected device's models with the two download buttons. It reads the state on
// refresh() and calls its actions.
class EntityShareReceiveTab : public QWidget {
    Q_OBJECT

public:
    explicit EntityShareReceiveTab(EntitySharePageState& state, QWidget* parent = nullptr);

    void refresh();

    QLineEdit* ipField() const { return m_ip; }
    ShareRowModel* peerModel() const { return m_peerModel; }
    ShareRowModel* remoteModel() const { return m_remoteModel; }

private:
    void connectToPeer(const QString& key);

    EntitySharePageState& m_state;
    QLineEdit* m_ip = nullptr;
    QPushButton* m_connect = nullptr;
    AppSpinner* m_connectSpinner = nullptr;
    QPushButton* m_scan = nullptr;
    QLabel* m_scanIcon = nullptr;
    AppSpinner* m_scanSpinner = nullptr;
    QLabel* m_scanText = nullptr;
    QProgressBar* m_scanProgress = nullptr;
    QLabel* m_scanDetail = nullptr;
    QLabel* m_peersCaption = nullptr;
    ShareRowModel* m_peerModel = nullptr;
    ShareRowList* m_peerList = nullptr;
    QWidget* m_remote = nullptr;
    QLabel* m_remoteHeading = nullptr;
    ShareRowModel* m_remoteModel = nullptr;
    QPushButton* m_downloadSelected = nullptr;
    QPushButton* m_downloadAll = nullptr;
    QLabel* m_hint = nullptr;
};
