#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include "morvi/morvi_painter.h"

// The canvas's three pictures of one layout: every slab inactive, every slab active without glow, and every slab
// active at full glow.
enum class MorviPicture { inactive = 0, unlit = 1, lit = 2 };

// What the tiles of one layout at one canvas size and scale draw. Immutable once made, so tiles of it are drawn on
// any thread.
class MorviTilePictures {
public:
    // The side of a tile, in picture pixels.
    static constexpr int kTilePixels = 256;

    // The pictures of the painter's layout in a canvas of that size, at `scale` pixels a canvas unit.
    MorviTilePictures(const MorviPainter& frame, const MorviFit& fit, QSizeF canvas, double scale);

    double scale() const { return m_scale; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // The tile's part of the canvas, in canvas units.
    QRectF tileArea(int column, int row) const;
    // The tile drawn over the canvas colour: only the strokes and slabs that reach it.
    QImage draw(MorviPicture which, int column, int row) const;
    // The tile's place in a row-major list of the tiles.
    std::size_t tileIndex(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column);
    }
    // The slabs whose boxes meet the tile, as places in the painter's slabs() in drawing order.
    const std::vector<std::uint32_t>& slabsOver(int column, int row) const;

private:
    struct Items {
        std::vector<MorviSlab> slabs;
        std::vector<QRectF> reach;
    };

    QRect tilePixels(int column, int row) const;

    double m_scale;
    QSize m_pixels;
    int m_columns;
    int m_rows;
    std::vector<MorviStroke> m_strokes;
    std::vector<QRectF> m_strokeReach;
    std::array<Items, 3> m_items;
    // Row-major.
    std::vector<std::vector<std::uint32_t>> m_slabsByTile;
};

// Makes the pictures of a layout and draws their tiles away from the UI thread on threads of its own (one fewer than
// the cores, at least one, at most four, started as work is first asked for), in the order asked, and hands each to
// the UI thread with the generation it was asked in. Starting a generation drops the work asked before and not yet
// begun; work begun is still handed over, so the receiver drops what is of an earlier generation. The threads run
// below the UI thread and never wake it while they hold a lock it takes: woken, the UI thread would take the core
// and then wait for a thread that other work keeps from it.
class MorviTileWorker {
public:
    // UI thread: a drawn tile.
    using Deliver =
        std::function<void(std::uint64_t generation, MorviPicture which, int column, int row, const QImage& tile)>;
    // UI thread: the pictures made.
    using Made = std::function<void(std::uint64_t generation, std::shared_ptr<const MorviTilePictures> pictures)>;

    MorviTileWorker(Deliver deliver, Made made);
    // Drops the tiles not begun and waits for those being drawn; what is handed over and not yet taken goes too.
    ~MorviTileWorker();
    MorviTileWorker(const MorviTileWorker&) = delete;
    MorviTileWorker& operator=(const MorviTileWorker&) = delete;

    void start(std::uint64_t generation);
    // Asks for the pictures of the painter's layout in a canvas of that size, at that fit and scale.
    void make(const MorviPainter& frame, const MorviFit& fit, QSizeF canvas, double scale);
    void ask(std::shared_ptr<const MorviTilePictures> pictures, MorviPicture which, int column, int row);

private:
    struct Job {
        std::shared_ptr<const MorviTilePictures> pictures;
        MorviPicture which = MorviPicture::inactive;
        int column = 0;
        int row = 0;
        std::uint64_t generation = 0;
        // Set for the job that makes the pictures of this frame rather than drawing a tile.
        std::optional<MorviPainter> frame;
        MorviFit fit;
        QSizeF canvas;
        double scale = 1;
    };
    // A job done: the pictures made, or a tile drawn.
    struct Result {
        std::uint64_t generation = 0;
        std::shared_ptr<const MorviTilePictures> made;
        MorviPicture which = MorviPicture::inactive;
        int column = 0;
        int row = 0;
        QImage tile;
    };
    // What the threads share, under its lock.
    struct Queue {
        std::mutex mutex;
        std::condition_variable asked;
        std::deque<Job> jobs;
        std::size_t idle = 0;
        bool stopping = false;
    };
    // What the threads hand over, under its lock; the UI thread takes it all at once.
    struct Handed {
        std::mutex mutex;
        std::vector<Result> results;
    };

    void push(Job job);
    void drawLoop();
    // Worker threads: hands the result over, and wakes the UI thread (outside the lock) when it is the first.
    void handOver(Result result);
    // UI thread: takes what is handed over.
    void takeHanded();

    Deliver m_deliver;
    Made m_made;
    Queue m_queue;
    Handed m_handed;
    // Lives on the UI thread; the calls posted to it go with it.
    QObject m_home;
    std::uint64_t m_generation = 0;
    std::size_t m_mostThreads;
    std::vector<std::thread> m_threads;
};
