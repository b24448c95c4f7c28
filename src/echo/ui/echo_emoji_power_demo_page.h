#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "echo/echo_power_lab.h"
#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"
#include "engine/edge_failure_log.h"
#include "engine/ui/own_engine.h"

class EngineViewport;
class KessalEngine;
class QAbstractButton;
class QLabel;

// The power lab: a full-screen page that plays one emoji destruction power in a small engine arena. It borrows the
// engine of the nearest KessalEngineScope while that engine's GPU runs (entering the lab scene on it), or creates
// one of its own (releasing the world's GPU first) and boots the lab scene; the power fires once as soon as the
// arena is ready, and again with "Instruct" or "Replay". Closing waits for a boot still inside the engine, then
// destroys an engine of its own after releasing its GPU, or loads the world back into a borrowed one (whose GPU
// it never releases).
class EchoEmojiPowerDemoPage : public QWidget {
    Q_OBJECT

public:
    EchoEmojiPowerDemoPage(EmojiDestructionPower power, std::optional<EchoTrait> trait, QWidget* parent = nullptr);
    ~EchoEmojiPowerDemoPage() override;

    EchoPowerLabPhase phase() const { return m_phase; }
    // The engine chosen when the page was placed; null before.
    const std::shared_ptr<KessalEngine>& engine() const { return m_engine; }
    bool ownsEngine() const { return static_cast<bool>(m_own); }
    EngineViewport& arena() const { return *m_arena; }

signals:
    void phaseChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildArena();
    void placeArenaOverlays();

    void chooseEngine();
    void boot();
    void finishBoot(int code);
    void failBoot(const QString& status);
    void firePower();
    void rebuild();

    static void handBackBorrowedEngine(std::shared_ptr<KessalEngine> engine);

    EmojiDestructionPower m_power;
    std::optional<EchoTrait> m_trait;
    // The engine the page drives: its own one or a borrowed one.
    std::shared_ptr<KessalEngine> m_engine;
    OwnEngine m_own{"Power lab:"};
    EchoPowerLabPhase m_phase = EchoPowerLabPhase::starting;
    bool m_placed = false;

    QAbstractButton* m_instruct = nullptr;
    QWidget* m_arenaFrame = nullptr;
    EngineViewport* m_arena = nullptr;
    QLabel* m_arenaHint = nullptr;
    QAbstractButton* m_replay = nullptr;
    EdgeFailureLog m_edgeFailures;
};

// Opens the power lab over the context's route, carrying the engine of the context's nearest KessalEngineScope
// (when there is one) down to the page. Returns at once.
void openEchoEmojiPowerDemo(QWidget* context, const EmojiDestructionPower& power, std::optional<EchoTrait> trait);
