#pragma once

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class AudioStore;
class QGraphicsOpacityEffect;
class SoundPlayer;
class SplashContent;
class SplashShaderView;

// The first screen of every run: the shader background and the title card fade in, hold and fade out over
// 4300 ms while the splash sound plays on a player of its own; then the splash replaces its route, without a
// transition, by the page the factory makes. The background music is held off while it shows and comes back
// (when enabled) as it goes away. The shader runs only where the platform paints through OpenGL
// (platformPaintPath: a hardware renderer); elsewhere, or without the shader, the background stays black.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    // Whole milliseconds since the splash's first frame.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kFadeMs = 4300;
    static constexpr int kFrameIntervalMs = 16;
    static constexpr const char* kShaderAsset = "shaders/splash.frag";
    static constexpr const char* kSoundAsset = "audio/multi_dimensional_splash_1.mp3";

    // The fade: a linear rise, a hold at 1 and a linear fall, weighted 16.3, 60.5 and 23.2 of the 4300 ms;
    // 0 before the start and after the end.
    static double opacityAt(double elapsedMs);

    explicit SplashScreen(std::function<QWidget*()> next, QWidget* parent = nullptr);
    // clock: null for a steady clock that starts at the first frame.
    SplashScreen(std::function<QWidget*()> next, AudioStore& audio, Clock clock = {}, QWidget* parent = nullptr);
    ~SplashScreen() override;

    bool isMuted() const { return m_muted; }
    bool hasShaderBackground() const { return m_background != nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onFrame();
    void handOver();
    void toggleMute();
    void loadShader();
    void playAudio();

    std::function<QWidget*()> m_next;
    AudioStore& m_audio;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QTimer m_ticker;
    bool m_muted;
    bool m_handedOver = false;
    std::unique_ptr<SoundPlayer> m_player;
    SplashShaderView* m_background = nullptr;
    SplashContent* m_content;
    QGraphicsOpacityEffect* m_fade;
};
