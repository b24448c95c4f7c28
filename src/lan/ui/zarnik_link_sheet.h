#pragma once

#include <functional>

#include <QFuture>
#include <QWidget>

#include "base/kessal_json_fwd.h"

class AppSwitch;
class KessalEngine;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ZarnikInfoTile;
class ZarnikLinkSheetState;
class ZarnikPeerList;

// The Zarnik Link sheet: this device's mesh state with its name, addresses and channel, the auto-reply and
// channel switches, the join field, the LAN scan with its found channels, and the linked peers. It reads the
// state and calls its actions; the state polls the engine while the sheet is open.
class ZarnikLinkSheet : public QWidget {
    Q_OBJECT

public:
    ZarnikLinkSheet(KessalEngine& engine, std::function<KessalJson()> meshProfile, QWidget* parent = nullptr);

    ZarnikLinkSheetState& state() const { return *m_state; }

private:
    void refresh();

    ZarnikLinkSheetState* m_state;
    QLabel* m_intro;
    QLabel* m_error;
    ZarnikInfoTile* m_name;
    ZarnikInfoTile* m_ips;
    ZarnikInfoTile* m_channel;
    AppSwitch* m_autoRelay;
    AppSwitch* m_host;
    QLabel* m_hostText;
    QLabel* m_noPairing;
    QLineEdit* m_address;
    QPushButton* m_scan;
    QProgressBar* m_scanProgress;
    QLabel* m_scanDetail;
    ZarnikPeerList* m_found;
    QLabel* m_linkedTitle;
    ZarnikPeerList* m_linked;
    QPushButton* m_disconnect;
};

// Opens the sheet above the context as a modal bottom sheet that the user drags between 0.45 and 0.95 of the
// window's height (it opens at 0.88); completes when the sheet closes.
QFuture<void> showZarnikLinkSheet(const QWidget* context, KessalEngine& engine,
                                  std::function<KessalJson()> meshProfile);
