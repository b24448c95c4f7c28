#pragma once

#include <QWidget>

class MorviPanel;
class QLabel;
class MorviView3D;

// The layer-event feed page: the title bar ("MORVI", back, and the action that copies the run command), the help
// line and where the feed listens, then two equal halves with a thin divider: "3D" over the feed's 3D view and "HUD"
// over the panel. The hub starts when the page is first shown and shuts down when the page goes.
class MorviPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kHelp =
        "Left: 3D kessal view · Right: layer routing HUD + console. One UDP listener on :17481 — run tessivar with "
        "ZARNIK_MORVI=1. Console should scroll as each layer fires; active layer pulses.";

    explicit MorviPage(QWidget* parent = nullptr);
    ~MorviPage() override;

    MorviView3D& view() const { return *m_view; }
    MorviPanel& panel() const { return *m_panel; }
    // The line under the help: where the feed listens.
    QString listenHelp() const;

    // Puts the run command on the clipboard and says so in a notice.
    void copyRunCommand();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildAppBar();
    QWidget* half(const QString& heading, QWidget* body);

    bool m_started = false;
    MorviView3D* m_view;
    MorviPanel* m_panel;
    QLabel* m_listenHelp;
};
