#pragma once

#include <memory>
#include <optional>

#include <QWidget>

class KessalEngine;
class LiteBrainSetupController;
class OnboardingStore;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SetupProgressBar;

// The first-run page over the world: the AI risk disclaimer, then the download, conversion and smoke test of the
// small default model. It renders its controller's state; "Done" pops the route that holds it.
class LiteBrainOnboardingScreen : public QWidget {
    Q_OBJECT

public:
    // From this window width on, the setup bar puts its buttons in two rows; below it stacks them.
    static constexpr int kWideBarMinWidth = 520;

    explicit LiteBrainOnboardingScreen(std::shared_ptr<KessalEngine> engine, QWidget* parent = nullptr);
    LiteBrainOnboardingScreen(std::shared_ptr<KessalEngine> engine, OnboardingStore& store, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* disclaimerBody();
    QWidget* disclaimerBar();
    QWidget* setupBody();
    QWidget* setupBar();

    void render();
    void renderSetup();
    void placeContent();
    // Lays the visible bar's buttons out for the current width; returns the bar's height.
    int placeDisclaimerBar(int width);
    int placeSetupBar(int width);

    LiteBrainSetupController* m_controller;
    // Whether the step last shown was the setup (else the disclaimer).
    std::optional<bool> m_shownSetup;

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QWidget* m_disclaimerBody = nullptr;
    QWidget* m_setupBody = nullptr;
    QWidget* m_disclaimerBar = nullptr;
    QWidget* m_setupBar = nullptr;

    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_smokeButton = nullptr;
    QPushButton* m_recheckButton = nullptr;
    QPushButton* m_doneButton = nullptr;

    QLabel* m_payload = nullptr;
    QWidget* m_cacheRow = nullptr;
    QLabel* m_cacheLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    // The colour the status label was last given: the ready colour or not.
    std::optional<bool> m_statusStyledReady;
    QWidget* m_progressRow = nullptr;
    SetupProgressBar* m_progressBar = nullptr;
    QWidget* m_fileRow = nullptr;
    QLabel* m_fileLabel = nullptr;
    QWidget* m_smokeRow = nullptr;
    QLabel* m_smokeOutput = nullptr;
};
