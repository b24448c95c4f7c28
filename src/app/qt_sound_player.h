#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>

#include "app/sound_player.h"

// A SoundPlayer over Qt Multimedia. Without a sound device the backend plays into nothing or reports an error
// that is ignored.
class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();

    void stop() override;
    void setVolume(double volume) override;
    void setLoop(bool loop) override;
    bool play(const QString& assetPath) override;

    // Makes QtSoundPlayers.
    static SoundPlayerFactory factory();

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};
