#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/sound_player.h"

// Sound players that only record: what each was told, whether it is playing, and what.
class FakeSoundPlayers {
public:
    struct State {
        int id = 0;
        bool loop = false;
        double volume = -1;
        bool playing = false;
        QString asset;
        int plays = 0;
        // "stop", "volume 0.5", "loop on" / "loop off", "play audio/x.mp3".
        QStringList calls;
    };

    // Players made by the factory, in creation order, alive as long as this object.
    SoundPlayerFactory factory();
    const std::vector<std::shared_ptr<State>>& players() const { return m_players; }
    // The player that last started the asset; nullptr when none did.
    const State* playerOf(const QString& asset) const;
    // Assets being played, sorted.
    QStringList playing() const;
    // Every play call on every player, in order.
    const QStringList& playLog() const { return *m_playLog; }
    // play() of this asset fails.
    void failAsset(const QString& asset) { m_failing->insert(asset); }

private:
    std::vector<std::shared_ptr<State>> m_players;
    std::shared_ptr<QStringList> m_playLog = std::make_shared<QStringList>();
    std::shared_ptr<std::set<QString>> m_failing = std::make_shared<std::set<QString>>();
};
