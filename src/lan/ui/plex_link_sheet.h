#pragma once

#include <QFuture>
#include <QWidget>

class ChatCardModel;
class KessalEngine;
class PlexLinkState;
class PlexStatusCard;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The Doze Link sheet: join a LAN multiplex host by its address or from a scan, see the joined host and leave
// it; while this device hosts, it says so. A view of PlexLinkState, which polls the engine every 400 ms.
class PlexLinkSheet : public QWidget {
    Q_OBJECT

public:
    explicit PlexLinkSheet(KessalEngine& engine, QWidget* parent = nullptr);

    PlexLinkState& state() const { return *m_state; }

private:
    QWidget* buildJoinForm();
    void refresh();

    PlexLinkState* m_state = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_connected = nullptr;
    PlexStatusCard* m_connectedCard = nullptr;
    QWidget* m_hosting = nullptr;
    QWidget* m_joinForm = nullptr;
    QLineEdit* m_hostField = nullptr;
    QPushButton* m_scan = nullptr;
    QProgressBar* m_scanBar = nullptr;
    QLabel* m_scanDetail = nullptr;
    QLabel* m_hitsHeading = nullptr;
    ChatCardModel* m_hits = nullptr;
    QWidget* m_hitList = nullptr;
    QLabel* m_thisDevice = nullptr;
};

// Opens the sheet over the context at 72 % of the window (45 %..92 %); the future completes when it closes.
// Closing it leaves the link and a running scan to the engine.
QFuture<void> showPlexLinkSheet(const QWidget* context, KessalEngine& engine);
