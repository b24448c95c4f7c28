#pragma once

#include <functional>

#include <QAudioOutput>
#include <QMediaPlayer>

#include "app/sound_player.h"

// A SoundPlayer over Qt Multimedia. Its factory makes none on a system without an audio output device, so that
// the multimedia backend is never started there.
class QtSoundPlayer final : public SoundPlayer {
public:
    // True when the system has an audio output device.
    using OutputDetector = std::function<bool()>;

    QtSoundPlayer();

    void stop() override;
    void setVolume(double volume) override;
    void setLoop(bool loop) override;
    bool play(const QString& assetPath) override;

    // Makes QtSoundPlayers, or none (null) when the detector finds no output device. The detector is asked on the
    // first call; a missing device is logged once.
    static SoundPlayerFactory factory(OutputDetector hasOutput = systemHasAudioOutput);
    // Qt Multimedia's default audio output is a device; asked once per run.
    static bool systemHasAudioOutput();

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};
