#include "engine/kessal_frame.h"

#include <limits>
#include <memory>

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
