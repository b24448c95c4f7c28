#pragma once

#include <cstdint>
#include <memory>

#include "engine/edge_failure_log.h"
#include "engine/ui/engine_viewport.h"
#include "engine/ui/own_engine.h"
#include "scenes/character_look.h"

class KessalEngine;

// Where the creator view stands: its engine boots, and it runs or failed for good (there is no retry).
enum class CharacterCreatorViewPhase { starting, booting, failed, running };

// The creator's 3D view: an engine of its own that, after the first frame, takes the GPU over from the world, boots
// the creator scene and then shows its frames. The look goes to the engine once after the boot and again whenever
// the page hands over a look of another revision; ready() follows the first one. Pointer input reaches the engine
// only while it runs. Closing waits for a boot still inside the engine, then releases its GPU and destroys it.
class CharacterCreatorView : public EngineViewport {
    Q_OBJECT

public:
    explicit CharacterCreatorView(QWidget* parent = nullptr);
    ~CharacterCreatorView() override;

    CharacterCreatorViewPhase phase() const { return m_phase; }
    // Null until the view is first shown.
    const std::shared_ptr<KessalEngine>& engine() const { return m_engine.get(); }

    // The page's live look. While running, a revision other than the last one sends the whole look; before that
    // only the boot sends it, as it stands then.
    void setLook(const CharacterLook& look, std::uint64_t revision);

signals:
    // Once, after a successful boot and the first application of the look.
    void ready();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void boot();
    void finishBoot(int code);
    void fail(const QString& status);
    void applyLook();

    OwnEngine m_engine{"Creator view:"};
    CharacterCreatorViewPhase m_phase = CharacterCreatorViewPhase::starting;
    bool m_placed = false;
    CharacterLook m_look;
    std::uint64_t m_revision = 0;
    EdgeFailureLog m_edgeFailures;
};
