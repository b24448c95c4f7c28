#pragma once

#include <functional>
#include <memory>

#include <QString>

// One audio player for packaged sounds. Failures are quiet: a sound that cannot be played is not heard, and
// nothing is thrown or shown.
class SoundPlayer {
public:
    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    virtual ~SoundPlayer() = default;

    virtual void stop() = 0;
    // 0..1.
    virtual void setVolume(double volume) = 0;
    // At the end of the track: start over (true) or stop (false).
    virtual void setLoop(bool loop) = 0;
    // Plays a packaged sound by its path inside the packaged assets ("audio/x.mp3") from where the player stands
    // (the start, after stop()). False when the sound cannot be started.
    virtual bool play(const QString& assetPath) = 0;
};

// Makes a player; null when sound cannot be heard at all (no output device), and the caller then plays nothing.
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;
