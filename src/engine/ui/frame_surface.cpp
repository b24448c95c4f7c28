#include "engine/ui/frame_surface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "engine/ui/gl_frame_surface.h"
#include "engine/ui/raster_frame_surface.h"

FrameSurface* FrameSurface::create(QWidget* parent) {
    const QString renderer = openGlRenderer();
    if (!renderer.isEmpty() && !isSoftwareRenderer(renderer)) {
        return new GlFrameSurface(parent);
    }
    return new RasterFrameSurface(parent);
}

QString FrameSurface::openGlRenderer() {
    static const QString renderer = [] {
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
        QString text = name != nullptr ? QString::fromLatin1(name) : QStringLiteral("unknown");
        context.doneCurrent();
        return text;
    }();
    return renderer;
}

bool FrameSurface::isSoftwareRenderer(const QString& renderer) {
    static const char* const kSoftware[] = {"llvmpipe",    "softpipe",    "software rasterizer",
                                            "swiftshader", "gdi generic", "microsoft basic render"};
    for (const char* name : kSoftware) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}
