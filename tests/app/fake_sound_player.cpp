/*
 * Stands in for real sound output by noting what each player is told. The factory makes a State
 * for each player, keeps it in a list and shares it with the player, so a test can still read it
 * after the player is gone. The play log and the set of failing assets are shared by all players
 * of one FakeSoundPlayers.
 */
#include "fake_sound_player.h"

#include <algorithm>

namespace {

class FakeSoundPlayer final : public SoundPlayer {
public:
    FakeSoundPlayer(std::shared_ptr<FakeSoundPlayers::State> state, std::shared_ptr<QStringList> playLog,
                    std::shared_ptr<std::set<QString>> failing)
        : m_state(std::move(state)), m_playLog(std::move(playLog)), m_failing(std::move(failing)) {}

    void stop() override {
        // The asset name stays, so playerOf() still finds a stopped player.
        m_state->playing = false;
        m_state->calls << "stop";
    }
    void setVolume(double volume) override {
        m_state->volume = volume;
        m_state->calls << QString("volume %1").arg(volume);
    }
    void setLoop(bool loop) override {
        m_state->loop = loop;
        m_state->calls << (loop ? "loop on" : "loop off");
    }
    bool play(const QString& assetPath) override {
        m_state->calls << "play " + assetPath;
        // A refused play is noted in calls but leaves the asset, the playing flag, the count and
        // the shared log as they were.
        if (m_failing->count(assetPath) > 0) {
            return false;
        }
        m_state->playing = true;
        m_state->asset = assetPath;
        ++m_state->plays;
        *m_playLog << assetPath;
        return true;
    }

private:
    std::shared_ptr<FakeSoundPlayers::State> m_state;
    std::shared_ptr<QStringList> m_playLog;
    std::shared_ptr<std::set<QString>> m_failing;
};

}  // namespace

SoundPlayerFactory FakeSoundPlayers::factory() {
    return [this] {
        auto state = std::make_shared<State>();
        // Read before the push, so the id is the index in players(): 0, then 1.
        state->id = static_cast<int>(m_players.size());
        m_players.push_back(state);
        return std::make_unique<FakeSoundPlayer>(state, m_playLog, m_failing);
    };
}

const FakeSoundPlayers::State* FakeSoundPlayers::playerOf(const QString& asset) const {
    // Searched from the newest player back: if players 0 and 2 both hold the asset, 2 is returned.
    const auto found =
        std::find_if(m_players.rbegin(), m_players.rend(), [&](const auto& player) { return player->asset == asset; });
    return found == m_players.rend() ? nullptr : found->get();
}

QStringList FakeSoundPlayers::playing() const {
    QStringList assets;
    for (const auto& player : m_players) {
        if (player->playing) {
            assets << player->asset;
        }
    }
    assets.sort();
    return assets;
}
