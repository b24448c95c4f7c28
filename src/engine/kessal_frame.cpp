#include "engine/kessal_frame.h"

#include <limits>
#include <memory>
#include <utility>

namespace {

void releaseFrameBytes(void* bytes) {
    delete static_cast<QByteArray*>(bytes);
}

}  // namespace

QImage uploadFrame(const KessalFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.width > std::numeric_limits<int>::max() / 4) {
        return {};
    }
    const qint64 pixels = qint64{frame.width} * frame.height;
    if (frame.bytes.size() % 4 != 0 || frame.bytes.size() / 4 != pixels) {
        return {};
    }
    // A shared reference to the frame's bytes (no pixel copy); the image releases it when it lets go of them.
    auto shared = std::make_unique<QByteArray>(frame.bytes);
    QImage image(reinterpret_cast<const uchar*>(shared->constData()), frame.width, frame.height, frame.width * 4,
                 QImage::Format_RGBA8888, releaseFrameBytes, shared.get());
    if (!image.isNull()) {
        shared.release();  // owned by the image now
    }
    return image;
}

QByteArray KessalFrameBytes::take(qsizetype size) {
    for (QByteArray& kept : m_kept) {
        if (kept.size() == size && kept.isDetached()) {
            return std::exchange(kept, QByteArray());
        }
    }
    return QByteArray(size, Qt::Uninitialized);
}

void KessalFrameBytes::keep(const QByteArray& bytes) {
    // An empty place first, then one whose array nothing else holds any more.
    for (const bool free : {false, true}) {
        for (QByteArray& kept : m_kept) {
            if (free ? kept.isDetached() : kept.isNull()) {
                kept = bytes;
                return;
            }
        }
    }
    m_kept[0] = bytes;
}
