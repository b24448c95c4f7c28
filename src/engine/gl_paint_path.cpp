/*
 * Decides whether widgets paint through OpenGL or the raster engine, from the name the GL driver
 * reports for itself. The name comes from a short-lived offscreen context, probed once per
 * process; on Linux the device folder is checked first. Each failure on the way yields an empty
 * name, which selects raster.
 */
#include "engine/gl_paint_path.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

bool isSoftwareRenderer(const QString& renderer) {
    static const char* const kSoftware[] = {"llvmpipe",    "softpipe",    "software rasterizer",
                                            "swiftshader", "gdi generic", "microsoft basic render"};
    for (const char* name : kSoftware) {
        // Matched as a substring, since drivers add details around the name: "llvmpipe (LLVM
        // 15.0.7, 256 bits)" counts as software.
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PaintPath paintPathFor(const QString& renderer) {
    if (renderer.trimmed().isEmpty() || isSoftwareRenderer(renderer)) {
        return PaintPath::raster;
    }
    return PaintPath::openGl;
}

bool gpuDeviceIn(const QString& devFolder) {
    // Device nodes are not regular files, so QDir lists them only with the System filter.
    const QDir::Filters nodes = QDir::Files | QDir::System;
    const QDir dev(devFolder);
    return !dev.entryList({QStringLiteral("nvidia[0-9]*"), QStringLiteral("dxg")}, nodes).isEmpty() ||
           !QDir(dev.filePath(QStringLiteral("dri")))
                .entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, nodes)
                .isEmpty();
}

QString openGlRenderer() {
    // The static keeps the first result for the whole run, an empty one too, so a failed probe is
    // not repeated.
    static const QString renderer = [] {
#if defined(Q_OS_LINUX)
        if (!gpuDeviceIn(QStringLiteral("/dev"))) {
            return QString();
        }
#endif
        QOpenGLContext context;
        if (!context.create()) {
            return QString();
        }
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!context.makeCurrent(&surface)) {
            return QString();
        }
        const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        // Copied while the context is current, because the driver owns the string.
        QString text = name != nullptr ? QString::fromLatin1(name) : QString();
        context.doneCurrent();
        return text;
    }();
    return renderer;
}

PaintPath platformPaintPath() {
    return paintPathFor(openGlRenderer());
}
