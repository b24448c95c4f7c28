#pragma once

// The pop-in of a reaction's emoji over its run, t from 0 (start) to 1 (end).
namespace emoji_pop_in {

inline constexpr int kDurationMs = 480;

// Grows from 0 to 1.25 (ease-out) over the first half, then settles to 1 (elastic) over the second.
double scaleAt(double t);
// Fades in over the first fifth, holds, and fades out over the last fifth.
double opacityAt(double t);

}  // namespace emoji_pop_in
