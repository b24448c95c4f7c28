#pragma once

#include <memory>

#include <QWidget>

class EntityShareDownloadPanel;
class EntityShareReceiveTab;
class EntityShareServeTab;
class EntitySharePageState;
class KessalEngine;
class QLabel;
class QStackedWidget;
class QTabBar;

// The model sync page "Model sync (LAN)": a spinner while booting, then the app bar with the "Share out" and
// "Download" tabs, the error strip, the listing and connect bars, the running download and the two tabs' views,
// all read from EntitySharePageState. Leaving the page stops only its poll.
class EntitySharePage : public QWidget {
    Q_OBJECT

public:
    explicit EntitySharePage(QWidget* parent = nullptr);
    EntitySharePage(KessalEngine& engine, int pollIntervalMs, QWidget* parent = nullptr);
    ~EntitySharePage() override;

    EntitySharePageState& state() const { return *m_state; }
    QTabBar* tabs() const { return m_tabs; }
    EntityShareServeTab* serveTab() const { return m_serve; }
    EntityShareReceiveTab* receiveTab() const { return m_receive; }
    EntityShareDownloadPanel* downloadPanel() const { return m_download; }
    // The error strip's text; empty while it is hidden.
    QString errorText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::unique_ptr<EntitySharePageState> m_state;
    QStackedWidget* m_root = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_localBar = nullptr;
    EntityShareDownloadPanel* m_download = nullptr;
    QWidget* m_connectBox = nullptr;
    QLabel* m_connectText = nullptr;
    QStackedWidget* m_views = nullptr;
    EntityShareServeTab* m_serve = nullptr;
    EntityShareReceiveTab* m_receive = nullptr;
};
