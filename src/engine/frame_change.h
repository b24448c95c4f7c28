#pragma once

#include <QRegion>

class QImage;

// Where a frame differs from the one before it, in the frames' pixels: one rectangle per run of rows that differ,
// from the leftmost to the rightmost pixel that differs in any of them. Frames of another size or format differ
// everywhere; equal frames nowhere.
QRegion frameChange(const QImage& before, const QImage& after);
