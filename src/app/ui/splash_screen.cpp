/*
 * Drives the whole splash from one ticker: each tick turns the elapsed time into an opacity and
 * passes it to the card's opacity effect and, when there is one, to the shader view. The tick that
 * reaches the end of the fade hands over to the next page. A tap on the pill comes back through
 * toggleMute, which keeps the card, the audio store and the playing sound in step. The background
 * music is held off from construction to destruction.
 */
#include "app/ui/splash_screen.h"

#include <algorithm>
#include <optional>

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "app/audio_store.h"
#include "app/packaged_assets.h"
#include "app/sound_player.h"
#include "app/ui/splash_content.h"
#include "app/ui/splash_shader_view.h"
#include "base/app_palette.h"
#include "engine/gl_paint_path.h"
#include "widgets/app_navigator.h"

namespace {

// The fade's segments as fractions of its length.
constexpr double kRiseEnd = 16.3 / 100;
constexpr double kHoldEnd = (16.3 + 60.5) / 100;
constexpr double kFallLength = 23.2 / 100;

// The shader clock wraps after an hour.
constexpr qint64 kShaderPeriodMs = 3600 * 1000;

}  // namespace

// With 4300 ms the rise ends near 701 ms and the fall starts near 3302 ms. At 350 ms t is 0.081,
// giving 0.081 / 0.163, about 0.5; at 3800 ms t is 0.884, giving 0.116 / 0.232, again about 0.5.
double SplashScreen::opacityAt(double elapsedMs) {
    const double t = std::clamp(elapsedMs / static_cast<double>(kFadeMs), 0.0, 1.0);
    if (t < kRiseEnd) {
        return t / kRiseEnd;
    }
    if (t < kHoldEnd) {
        return 1.0;
    }
    return std::clamp((1.0 - t) / kFallLength, 0.0, 1.0);
}

SplashScreen::SplashScreen(std::function<QWidget*()> next, QWidget* parent)
    : SplashScreen(std::move(next), AudioStore::instance(), {}, parent) {}

// Members initialise in the header's declaration order: m_muted must stay ahead of m_content,
// which reads it, and m_content ahead of m_fade, which takes it as parent.
SplashScreen::SplashScreen(std::function<QWidget*()> next, AudioStore& audio, Clock clock, QWidget* parent)
    : QWidget(parent),
      m_next(std::move(next)),
      m_audio(audio),
      m_clock(std::move(clock)),
      m_muted(audio.splashMuted()),
      m_content(new SplashContent(
          m_muted, [this] { toggleMute(); }, this)),
      m_fade(new QGraphicsOpacityEffect(m_content)) {
    m_audio.pauseBackgroundMusicTemporarily();

    if (!m_clock) {
        // Like a frame ticker, the clock starts at the first frame, so a slow first show does not eat the fade.
        m_clock = [this] {
            if (!m_elapsed.isValid()) {
                m_elapsed.start();
            }
            return m_elapsed.elapsed();
        };
    }
    // Applied before the first tick, so the card starts out invisible instead of showing at the
    // effect's default opacity.
    m_fade->setOpacity(opacityAt(0));
    m_content->setGraphicsEffect(m_fade);
    m_ticker.setInterval(kFrameIntervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &SplashScreen::onFrame);
    m_ticker.start();

    loadShader();
    playAudio();
}

// The splash sound stops before the background music may resume, so the two do not overlap. The
// store is held by reference and must outlive the splash.
SplashScreen::~SplashScreen() {
    m_ticker.stop();
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    m_audio.resumeBackgroundMusicIfEnabled();
}

void SplashScreen::loadShader() {
    // A GL widget makes the window compose through GL for the rest of the run: on a software renderer the splash
    // keeps its still black page instead.
    if (platformPaintPath() != PaintPath::openGl) {
        return;
    }
    const std::optional<QByteArray> source = packaged_assets::read(QString::fromLatin1(kShaderAsset));
    if (!source) {
        return;
    }
    m_background = new SplashShaderView(*source, this);
    m_background->setGeometry(rect());
    m_background->setFrame(0, opacityAt(0));
    // Created after m_content, the view would otherwise stack above the card and cover it.
    m_background->lower();
    m_background->show();
}

void SplashScreen::playAudio() {
    // Started even when muted, at volume 0, so that unmuting makes the rest of it audible.
    m_player = m_audio.createPlayer();
    if (!m_player) {
        return;
    }
    m_player->setLoop(false);
    m_player->setVolume(m_audio.splashPlaybackVolume());
    m_player->play(QString::fromLatin1(kSoundAsset));
}

void SplashScreen::toggleMute() {
    m_muted = !m_muted;
    m_content->setMuted(m_muted);
    // The store is told first, because the player's new volume is read back from it.
    m_audio.setSplashMuted(m_muted);
    if (m_player) {
        m_player->setVolume(m_audio.splashPlaybackVolume());
    }
}

void SplashScreen::onFrame() {
    // A supplied clock may run below zero; the remainder below would then be negative too.
    const qint64 elapsed = std::max<qint64>(0, m_clock());
    const double opacity = opacityAt(static_cast<double>(elapsed));
    m_fade->setOpacity(opacity);
    if (m_background != nullptr) {
        m_background->setFrame(static_cast<double>(elapsed % kShaderPeriodMs) / 1000, opacity);
    }
    if (elapsed >= kFadeMs) {
        handOver();
    }
}

void SplashScreen::handOver() {
    if (m_handedOver) {
        return;
    }
    // Set before the factory runs, so a nested call cannot make a second page.
    m_handedOver = true;
    m_ticker.stop();
    AppNavigator* navigator = AppNavigator::of(this);
    // Without a navigator or a factory the splash stays in place, faded out and with its ticker
    // stopped.
    if (navigator == nullptr || !m_next) {
        return;
    }
    if (QWidget* page = m_next()) {
        navigator->replace(RouteKind::Page, page, AppNavigator::Transition::None);
    }
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_background != nullptr) {
        m_background->setGeometry(rect());
    }
    m_content->setGeometry(rect());
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgb(AppColors::kBackdrop));
}

#include "moc_splash_screen.cpp"
