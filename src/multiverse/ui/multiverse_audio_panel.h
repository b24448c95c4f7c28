#pragma once

#include <array>

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include "app/audio_channel.h"

class AudioStore;
class QLabel;
class QPushButton;
class QSlider;
class ZoziZadivoAudioToggle;

// The world's audio panel, a full page over the world: the master volume, every sound channel's switch, muting
// or enabling everything at once and a reset. It keeps no settings: every control shows the store and changes
// it through the store's operations, and the panel follows each change of the store.
class MultiverseAudioPanel : public QWidget {
    Q_OBJECT

public:
    explicit MultiverseAudioPanel(AudioStore& store, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* masterVolumeCard();
    QWidget* bulkActions();
    QWidget* channelRow(AudioChannel channel, const char* title, const char* subtitle);
    void confirmReset();
    void refresh();

    AudioStore& m_store;
    ZoziZadivoAudioToggle* m_allOn = nullptr;
    QLabel* m_percent = nullptr;
    QSlider* m_master = nullptr;
    QPushButton* m_muteAll = nullptr;
    std::array<ZoziZadivoAudioToggle*, kAudioChannelCount> m_channels{};
};

// Pushes the panel as a full-screen page above the context; the future completes when it is closed.
QFuture<QVariant> showMultiverseAudioPanel(QWidget* context, AudioStore& store);
QFuture<QVariant> showMultiverseAudioPanel(QWidget* context);
