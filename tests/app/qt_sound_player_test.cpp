/*
 * Plays, stops and replays a packaged sound through a real player, and checks that a factory asks
 * about the output device once, however often it is called.
 */
#include "app/qt_sound_player.h"

#include <memory>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// On a machine without a sound device (CI) playing is quiet: no crash, no hang, nothing thrown.
TEST(QtSoundPlayer, PlaysPackagedSoundsAndRefusesMissingOnes) {
    QtSoundPlayer player;
    player.setLoop(true);
    player.setVolume(0.3);
    EXPECT_TRUE(player.play("audio/soft_digital_bubble_1.mp3"));
    // Lets events queued by the first play run before stop() is called.
    QCoreApplication::processEvents();
    player.stop();
    EXPECT_TRUE(player.play("audio/soft_digital_bubble_1.mp3"));
    player.setLoop(false);

    EXPECT_FALSE(player.play("audio/no_such_sound.mp3"));
    EXPECT_FALSE(player.play("../outside.mp3"));
    QCoreApplication::processEvents();
}

TEST(QtSoundPlayer, FactoryAsksForAnOutputDeviceOnceAndMakesNoPlayerWithoutOne) {
    for (const bool hasOutput : {true, false}) {
        SCOPED_TRACE(hasOutput ? "with an output device" : "without one");
        int asked = 0;
        const SoundPlayerFactory factory = QtSoundPlayer::factory([&] {
            ++asked;
            return hasOutput;
        });
        for (int call = 0; call < 3; ++call) {
            const std::unique_ptr<SoundPlayer> player = factory();
            EXPECT_EQ(player != nullptr, hasOutput);
        }
        // The count starts at 0 for each factory, so 1 after three calls means the answer was
        // kept, a false one included.
        EXPECT_EQ(asked, 1);
    }
}

}  // namespace
