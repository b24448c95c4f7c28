#pragma once

#include <QByteArray>
#include <QImage>

// One frame read back from the engine: RGBA, 8 bits a channel, rows of width × 4 bytes, top row first.
// The bytes are the frame's own (a copy independent of engine memory) and implicitly shared.
struct KessalFrame {
    int width = 0;
    int height = 0;
    QByteArray bytes;  // exactly width × height × 4
};

// The frame as a drawable image over the frame's own bytes (no pixel copy); the image keeps the bytes alive.
// A null image when the frame is malformed.
QImage uploadFrame(const KessalFrame& frame);
