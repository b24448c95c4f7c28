#include "app/qt_sound_player.h"

#include <algorithm>

#include <QFileInfo>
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

SoundPlayerFactory QtSoundPlayer::factory() {
    return [] { return std::make_unique<QtSoundPlayer>(); };
}
