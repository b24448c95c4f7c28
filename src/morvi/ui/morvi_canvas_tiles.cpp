/*
 * Prepares a layout's strokes and slabs for drawing by tile, and runs that work on a few
 * background threads. start() opens a generation, make() queues the building of the pictures and
 * ask() queues single tiles; push() adds threads as needed and drawLoop() takes jobs in order.
 * Results return through handOver() to the thread of m_home, where takeHanded() calls the
 * callbacks. The job queue and the handed results each have their own mutex, and no drawing or
 * callback runs while either is held.
 */
#include "morvi/ui/morvi_canvas_tiles.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include <QPainter>
#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "morvi/ui/morvi_layout_painting.h"
#include "morvi/ui/morvi_theme.h"

namespace {

// The looks of the three pictures, in MorviPicture order.
constexpr MorviSlabLook kLooks[] = {{false, 0.0}, {true, 0.0}, {true, 1.0}};

// The upper bound on drawing threads: 16 cores give clamp(15, 1, 4) = 4, and a single core still
// gives 1.
constexpr int kMostThreads = 4;

}  // namespace

// Sizes round up, so a partly covered last pixel or tile is kept, and are at least one pixel, so
// there is at least one tile.
MorviTilePictures::MorviTilePictures(const MorviPainter& frame, const MorviFit& fit, QSizeF canvas, double scale)
    : m_scale(scale),
      m_pixels(std::max(1, static_cast<int>(std::ceil(canvas.width() * scale))),
               std::max(1, static_cast<int>(std::ceil(canvas.height() * scale)))),
      m_columns((m_pixels.width() + kTilePixels - 1) / kTilePixels),
      m_rows((m_pixels.height() + kTilePixels - 1) / kTilePixels),
      m_strokes(frame.strokes(fit)) {
    m_strokeReach.reserve(m_strokes.size());
    for (const MorviStroke& stroke : m_strokes) {
        m_strokeReach.push_back(morviStrokeReach(stroke));
    }
    // The slabs are made once; the other pictures differ from the first only in their looks.
    for (std::size_t picture = 0; picture < m_items.size(); ++picture) {
        Items& items = m_items[picture];
        if (picture == 0) {
            items.slabs = frame.slabs(fit, kLooks[picture]);
        } else {
            items.slabs = m_items[0].slabs;
            for (MorviSlab& slab : items.slabs) {
                MorviPainter::setLook(slab, kLooks[picture]);
            }
        }
        items.reach.reserve(items.slabs.size());
        for (const MorviSlab& slab : items.slabs) {
            items.reach.push_back(morviSlabReach(slab));
        }
    }
    m_slabsByTile.resize(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
    const std::vector<MorviSlab>& boxes = m_items[0].slabs;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QRectF box = boxes[i].box;
        // Clamped, so a slab beyond the canvas is listed under the nearest edge tile instead of
        // indexing outside the grid. A box ending exactly on a tile's edge is listed for the next
        // tile too.
        const auto tileOf = [&](double at, int tiles) {
            return std::clamp(static_cast<int>(std::floor(at * m_scale / kTilePixels)), 0, tiles - 1);
        };
        for (int row = tileOf(box.top(), m_rows); row <= tileOf(box.bottom(), m_rows); ++row) {
            for (int column = tileOf(box.left(), m_columns); column <= tileOf(box.right(), m_columns); ++column) {
                m_slabsByTile[tileIndex(column, row)].push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
}

QRect MorviTilePictures::tilePixels(int column, int row) const {
    // Tiles in the last column and row are cut to the picture, so their images can be smaller than
    // kTilePixels.
    return QRect(column * kTilePixels, row * kTilePixels, kTilePixels, kTilePixels) & QRect(QPoint(0, 0), m_pixels);
}

QRectF MorviTilePictures::tileArea(int column, int row) const {
    const QRect pixels = tilePixels(column, row);
    return {pixels.x() / m_scale, pixels.y() / m_scale, pixels.width() / m_scale, pixels.height() / m_scale};
}

const std::vector<std::uint32_t>& MorviTilePictures::slabsOver(int column, int row) const {
    return m_slabsByTile[tileIndex(column, row)];
}

// Changes no member, so several threads can draw tiles of the same pictures at once.
QImage MorviTilePictures::draw(MorviPicture which, int column, int row) const {
    const Items& items = m_items[static_cast<std::size_t>(which)];
    const QRect pixels = tilePixels(column, row);
    QImage image(pixels.size(), QImage::Format_RGB32);
    image.fill(QColor::fromRgba(AppColors::kMorviCanvas));
    QPainter painter(&image);
    painter.translate(-pixels.topLeft());
    painter.scale(m_scale, m_scale);
    paintMorviItems(painter, m_strokes, m_strokeReach, items.slabs, items.reach, tileArea(column, row));
    return image;
}

MorviTileWorker::MorviTileWorker(Deliver deliver, Made made)
    : m_deliver(std::move(deliver)),
      m_made(std::move(made)),
      // A core is left to the UI thread where there are several.
      m_mostThreads(static_cast<std::size_t>(std::clamp(QThread::idealThreadCount() - 1, 1, kMostThreads))) {}

// A thread in the middle of a job finishes it before it sees `stopping`, so the join can last as
// long as one job.
MorviTileWorker::~MorviTileWorker() {
    {
        const std::lock_guard lock(m_queue.mutex);
        m_queue.jobs.clear();
        m_queue.stopping = true;
    }
    m_queue.asked.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void MorviTileWorker::start(std::uint64_t generation) {
    // Set without the lock because drawing threads read only the copy in their job. A job already
    // under way still hands its result over, with the old number.
    m_generation = generation;
    const std::lock_guard lock(m_queue.mutex);
    m_queue.jobs.clear();
}

void MorviTileWorker::make(const MorviPainter& frame, const MorviFit& fit, QSizeF canvas, double scale) {
    Job job;
    job.generation = m_generation;
    // A job with a frame is one that makes pictures; drawLoop() tells the two kinds apart by this
    // field.
    job.frame = frame;
    job.fit = fit;
    job.canvas = canvas;
    job.scale = scale;
    push(std::move(job));
}

void MorviTileWorker::ask(std::shared_ptr<const MorviTilePictures> pictures, MorviPicture which, int column, int row) {
    Job job;
    // The job shares ownership, so the pictures outlive their replacement on the UI side until the
    // tile is drawn.
    job.pictures = std::move(pictures);
    job.which = which;
    job.column = column;
    job.row = row;
    job.generation = m_generation;
    push(std::move(job));
}

void MorviTileWorker::push(Job job) {
    bool another = false;
    {
        const std::lock_guard lock(m_queue.mutex);
        m_queue.jobs.push_back(std::move(job));
        // A thread is added only when none is idle and the limit allows, so they start with the
        // first jobs and not with the worker.
        another = m_queue.idle == 0 && m_threads.size() < m_mostThreads;
    }
    if (another) {
        try {
            m_threads.emplace_back([this] { drawLoop(); });
            // No wake-up is needed: the new thread checks the queue before it sleeps.
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the threads there are take the job.
        }
    }
    // If no thread is waiting the call does nothing, and a busy one finds the job when it next
    // checks the queue.
    m_queue.asked.notify_one();
}

void MorviTileWorker::drawLoop() {
    // Below the UI thread, so that on a shared core a frame is not held up by the tiles it asked for.
#ifdef Q_OS_LINUX
    constexpr int kNice = 10;
    // On Linux a thread id given with PRIO_PROCESS changes that thread alone, so the UI thread
    // keeps its priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
#endif
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_queue.mutex);
            // Changed under the lock, which wait() gives up only to sleep, so push() does not
            // count a thread that finds a job at once as idle.
            ++m_queue.idle;
            m_queue.asked.wait(lock, [&] { return m_queue.stopping || !m_queue.jobs.empty(); });
            --m_queue.idle;
            if (m_queue.stopping) {
                return;
            }
            job = std::move(m_queue.jobs.front());
            m_queue.jobs.pop_front();
        }
        Result result;
        result.generation = job.generation;
        if (job.frame) {
            result.made = std::make_shared<const MorviTilePictures>(*job.frame, job.fit, job.canvas, job.scale);
        } else {
            result.which = job.which;
            result.column = job.column;
            result.row = job.row;
            result.tile = job.pictures->draw(job.which, job.column, job.row);
        }
        handOver(std::move(result));
    }
}

void MorviTileWorker::handOver(Result result) {
    bool first = false;
    {
        const std::lock_guard lock(m_handed.mutex);
        // Read before adding: an empty list means no call is pending, so this result must queue
        // one.
        first = m_handed.results.empty();
        m_handed.results.push_back(std::move(result));
    }
    // The UI thread takes everything handed over by the time it runs, so one call a round is enough.
    if (first) {
        QMetaObject::invokeMethod(
            &m_home, [this] { takeHanded(); }, Qt::QueuedConnection);
    }
}

void MorviTileWorker::takeHanded() {
    std::vector<Result> results;
    {
        const std::lock_guard lock(m_handed.mutex);
        // Emptying the list under the lock makes the next handOver() queue a new call. The
        // callbacks run after the lock is released, so drawing threads can go on handing over.
        results.swap(m_handed.results);
    }
    for (Result& result : results) {
        if (result.made) {
            m_made(result.generation, std::move(result.made));
        } else {
            m_deliver(result.generation, result.which, result.column, result.row, result.tile);
        }
    }
}
