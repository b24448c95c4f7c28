#include "app/qt_sound_player.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QAudioDevice>
#include <QDebug>
#include <QFileInfo>
#include <QMediaDevices>
#include <QUrl>

#include "app/packaged_assets.h"

QtSoundPlayer::QtSoundPlayer() {
    m_player.setAudioOutput(&m_output);
}

void QtSoundPlayer::stop() {
    m_player.stop();
}

void QtSoundPlayer::setVolume(double volume) {
    m_output.setVolume(static_cast<float>(std::clamp(volume, 0.0, 1.0)));
}

void QtSoundPlayer::setLoop(bool loop) {
    m_player.setLoops(loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

bool QtSoundPlayer::play(const QString& assetPath) {
    const QString file = packaged_assets::path(assetPath);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return false;
    }
    const QUrl source = QUrl::fromLocalFile(file);
    if (m_player.source() != source) {
        m_player.setSource(source);
    }
    m_player.play();
    return true;
}

SoundPlayerFactory QtSoundPlayer::factory(OutputDetector hasOutput) {
    auto found = std::make_shared<std::optional<bool>>();
    return [hasOutput = std::move(hasOutput), found]() -> std::unique_ptr<SoundPlayer> {
        if (!found->has_value()) {
            *found = hasOutput();
            if (!**found) {
                qInfo() << "QtSoundPlayer: no audio output device; sounds stay silent for this run";
            }
        }
        if (!**found) {
            return nullptr;
        }
        return std::make_unique<QtSoundPlayer>();
    };
}

bool QtSoundPlayer::systemHasAudioOutput() {
    static const bool hasOutput = !QMediaDevices::defaultAudioOutput().isNull();
    return hasOutput;
}
