#pragma once

#include <QIcon>

// Speaker glyphs drawn from paths at any size, white on transparent (the audio pill tints them).
namespace audio_icons {

// A rounded speaker with two sound waves.
QIcon speakerWithWaves();
// A rounded speaker crossed out by a slash.
QIcon speakerCrossedOut();

}  // namespace audio_icons
