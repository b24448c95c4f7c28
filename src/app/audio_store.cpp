/*
 * Loads, changes, publishes and saves the sound settings, and keeps running music in step with
 * them. Loading converts an older file if needed, reads the current one and then publishes. A
 * setter changes the settings first, recomputes the older flags where switches changed, and only
 * then notifies, because the signals are chosen by comparing the settings with the values last
 * told. Saving comes last, so the file receives the finished state.
 */
#include "app/audio_store.h"

#include <algorithm>

#include <QDebug>
#include <QStandardPaths>

#include "app/qt_sound_player.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"

namespace {

using Json = AudioSettings::Json;

}  // namespace

// Nothing is read and no player is made here; until load runs, the store holds the default
// settings.
AudioStore::AudioStore(QString legacyFolder, SoundPlayerFactory playerFactory, QObject* parent)
    : JsonStore(StoreFile::audio, parent),
      m_legacyFolder(std::move(legacyFolder)),
      m_playerFactory(std::move(playerFactory)) {}

AudioStore::~AudioStore() = default;

AudioStore& AudioStore::instance() {
    // The object is allocated on the first call and has no owner, so its destructor does not run
    // at exit, when the Qt application object may already be gone.
    static AudioStore* store =
        new AudioStore(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QtSoundPlayer::factory());
    return *store;
}

void AudioStore::load() {
    preparePlayers();
    // Must come before the reading, since a successful conversion writes the very file that is
    // read next.
    migrateLegacyFileIfPresent();
    readSettingsFile();
    publishMasterVolume();
    notifySettings();
}

// Converts the older file only when the current one does not exist yet. The older file is removed only after
// its settings were written in the current layout; a conversion that fails leaves it for the next start, and
// the current file is read either way.
void AudioStore::migrateLegacyFileIfPresent() {
    if (m_legacyFolder.isEmpty()) {
        return;
    }
    try {
        SaveFolderFiles& files = ZozizadivoStorage::files();
        const QString legacy = m_legacyFolder + "/" + kFileName;
        // Whatever stands at the current path, even something other than a plain file, blocks the
        // conversion, so existing settings are not overwritten.
        if (files.kind(ZozizadivoStorage::file(kFileName)) != SaveFolderFiles::Kind::None || !files.isFile(legacy)) {
            return;
        }
        const std::optional<QByteArray> bytes = files.readFile(legacy);
        const std::optional<Json> converted =
            bytes ? convertLegacyAudioSettings(kessal_json::parseOrDiscarded(*bytes)) : std::nullopt;
        if (!converted) {
            qWarning().noquote() << "AudioStore: cannot convert the older settings file" << legacy << "; it stays";
            return;
        }
        writeFile(*converted);
        // A failed removal does no harm to later changes: at the next start the current file
        // exists, so the old one is not converted again.
        if (!files.removeFile(legacy)) {
            qWarning().noquote() << "AudioStore: converted, but cannot remove the older settings file" << legacy;
            return;
        }
        qInfo().noquote() << "AudioStore: converted the older settings file" << legacy;
    } catch (const StorageError& error) {
        qWarning().noquote() << "AudioStore: the older settings file stays:" << error.message();
    }
}

void AudioStore::readSettingsFile() {
    readDecoded([this](const Json& object, bool* damaged) {
        const AudioSettings::ReadResult read = AudioSettings::fromJson(object);
        // Taken even when the reading was incomplete; the values that could be read are kept and
        // the rest are defaults.
        m_settings = read.settings;
        *damaged = !read.complete;
    });
}

QFuture<void> AudioStore::save() {
    // The JSON is built now, from the settings as they are at the call; a later change needs a
    // save of its own.
    return writeFileInBackground(m_settings.toJson());
}

bool AudioStore::isChannelEnabled(AudioChannel channel) const {
    return m_settings.masterVolume > 0 && m_settings.channel(channel);
}

bool AudioStore::allChannelsMuted() const {
    return std::none_of(m_settings.channelEnabled.begin(), m_settings.channelEnabled.end(), [](bool on) { return on; });
}

bool AudioStore::topBarAudioActive() const {
    return m_settings.masterVolume > 0 && !allChannelsMuted();
}

// Does not save, so a caller can make its other changes and write once.
void AudioStore::applyChannel(AudioChannel channel, bool enabled) {
    m_settings.setChannel(channel, enabled);
    m_settings.recomputeLegacyFlags();
    notifySettings();
    // The background music restarts or stops with its switch. A running creator track only changes
    // volume, so muting it does not lose its place.
    if (channel == AudioChannel::ambience) {
        applyBackgroundMusicState();
    } else if (channel == AudioChannel::creator) {
        applyCreatorVolume();
    }
}

void AudioStore::setChannelEnabled(AudioChannel channel, bool enabled) {
    applyChannel(channel, enabled);
    save();
}

void AudioStore::setAllChannelsEnabled(bool enabled) {
    // Filling the switches in one go means a single publish and a single save instead of one for
    // each channel.
    m_settings.channelEnabled.fill(enabled);
    m_settings.recomputeLegacyFlags();
    notifySettings();
    applyBackgroundMusicState();
    applyCreatorVolume();
    save();
}

void AudioStore::setMasterVolume(double value) {
    m_settings.masterVolume = std::clamp(value, 0.0, 1.0);
    publishMasterVolume();
    applyBackgroundMusicState();
    applyCreatorVolume();
    // The flags are unchanged by the volume; this call is needed for the revision, which
    // publishMasterVolume does not raise.
    notifySettings();
    save();
}

void AudioStore::setSplashMuted(bool muted) {
    // Set before the channel is applied, so that a slot called directly by splashMutedChanged
    // already sees the choice.
    m_settings.splashMuteChosenByUser = true;
    applyChannel(AudioChannel::splash, !muted);
    save();
}

void AudioStore::setCreatorMuted(bool muted) {
    setChannelEnabled(AudioChannel::creator, !muted);
}

void AudioStore::resetToDefaults() {
    // Starting from a fresh value also clears splashMuteChosenByUser, so the splash counts as not
    // chosen again.
    AudioSettings defaults;
    defaults.bubbleVariant = m_settings.bubbleVariant;
    m_settings = defaults;
    publishMasterVolume();
    notifySettings();
    applyBackgroundMusicState();
    applyCreatorVolume();
    save();
}

void AudioStore::publishMasterVolume() {
    if (m_notifiedMasterVolume != m_settings.masterVolume) {
        // Remembered before the signal goes out, so a slot that leads back here does not tell the
        // same value twice.
        m_notifiedMasterVolume = m_settings.masterVolume;
        emit masterVolumeChanged(m_notifiedMasterVolume);
    }
}

void AudioStore::notifySettings() {
    raiseRevision();
    // Emits one flag's signal if its value differs from the one last told. Switching the creator
    // off, for example, emits creatorMutedChanged(true) and none of the other three.
    const auto tell = [this](bool& told, bool value, void (AudioStore::*signal)(bool)) {
        if (told != value) {
            told = value;
            emit(this->*signal)(value);
        }
    };
    tell(m_notifiedSplashMuted, m_settings.splashMuted, &AudioStore::splashMutedChanged);
    tell(m_notifiedBackgroundMusicEnabled, m_settings.backgroundMusicEnabled,
         &AudioStore::backgroundMusicEnabledChanged);
    tell(m_notifiedCreatorMuted, m_settings.creatorMuted, &AudioStore::creatorMutedChanged);
    tell(m_notifiedBubbleSfxEnabled, m_settings.bubbleSfxEnabled, &AudioStore::bubbleSfxEnabledChanged);
}

#include "moc_audio_store.cpp"
