#pragma once

#include <array>

#include <QByteArray>
#include <QImage>

// One frame read back from the engine: RGBA, 8 bits a channel, rows of width × 4 bytes, top row first.
// The bytes are the frame's own (a copy independent of engine memory) and implicitly shared.
struct KessalFrame {
    int width = 0;
    int height = 0;
    QByteArray bytes;  // exactly width × height × 4
};

// The bytes a frame loop reads its frames into: two kept arrays, each taken again once nothing else holds it (a
// surface lets go of a frame when it shows the next), so a steady loop allocates no frame per tick.
class KessalFrameBytes {
public:
    // Bytes of that size nothing else holds: a kept array where one is free, else a new one.
    QByteArray take(qsizetype size);
    // Keeps a frame's bytes to take again later.
    void keep(const QByteArray& bytes);

private:
    std::array<QByteArray, 2> m_kept;
};

// The frame as a drawable image over the frame's own bytes (no pixel copy); the image keeps the bytes alive.
// A null image when the frame is malformed.
QImage uploadFrame(const KessalFrame& frame);
