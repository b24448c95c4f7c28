#pragma once

#include <QColor>
#include <QIcon>

// Speaker glyphs drawn from paths at any size, in one ink (white unless told) on transparent.
namespace audio_icons {

// A rounded speaker with two sound waves.
QIcon speakerWithWaves(const QColor& ink = Qt::white);
// A rounded speaker crossed out by a slash.
QIcon speakerCrossedOut(const QColor& ink = Qt::white);

}  // namespace audio_icons
