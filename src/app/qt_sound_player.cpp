/*
 * Plays packaged assets through one media player, and makes such players only where an output
 * device was found. The factory asks its detector before it builds anything, and a null player
 * stands for silence. The default detector swaps the global Qt message handler while it looks for
 * the device.
 */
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

namespace {

QtMessageHandler g_messagesOutsideTheCheck = nullptr;

// While the output device is looked for, the sound server's client reports by itself that it cannot connect; the
// factory's one line says so instead. Every other message passes on.
void withoutSoundServerMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("PulseAudioService:"))) {
        return;
    }
    // Null until qInstallMessageHandler has returned, though the filter is already active by then.
    if (g_messagesOutsideTheCheck != nullptr) {
        g_messagesOutsideTheCheck(type, context, message);
    }
}

}  // namespace

QtSoundPlayer::QtSoundPlayer() {
    m_player.setAudioOutput(&m_output);
}

void QtSoundPlayer::stop() {
    m_player.stop();
}

void QtSoundPlayer::setVolume(double volume) {
    // 1.5 becomes 1.0 and -0.2 becomes 0.0.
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
    // The same file keeps its loaded source. After stop() it plays from the start; one still
    // playing is not restarted.
    if (m_player.source() != source) {
        m_player.setSource(source);
    }
    m_player.play();
    return true;
}

SoundPlayerFactory QtSoundPlayer::factory(OutputDetector hasOutput) {
    // Shared by all copies of the returned function, so either answer, yes or no, is found once
    // and kept.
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
    // A static initializer runs once even when threads race here, so the filter is never saved as
    // its own predecessor, which would make it call itself.
    static const bool hasOutput = [] {
        g_messagesOutsideTheCheck = qInstallMessageHandler(withoutSoundServerMessages);
        const bool found = !QMediaDevices::defaultAudioOutput().isNull();
        qInstallMessageHandler(g_messagesOutsideTheCheck);
        return found;
    }();
    return hasOutput;
}
