/*
 * Chooses the drawing back end when a surface is created, from the platform's paint path, and
 * keeps the fit and backdrop common to both; each setter asks the widget for a repaint.
 */
#include "engine/ui/frame_surface.h"

#include <QWidget>

#include "base/app_palette.h"
#include "engine/gl_paint_path.h"
#include "engine/ui/gl_frame_surface.h"
#include "engine/ui/raster_frame_surface.h"

FrameSurface::FrameSurface() : m_backdrop(AppColors::kBackdrop) {}

void FrameSurface::setFit(FrameFit fit) {
    m_fit = fit;
    widget()->update();
}

void FrameSurface::setBackdrop(QRgb colour) {
    m_backdrop = colour;
    widget()->update();
}

FrameSurface* FrameSurface::create(QWidget* parent) {
    if (platformPaintPath() == PaintPath::openGl) {
        return new GlFrameSurface(parent);
    }
    return new RasterFrameSurface(parent);
}
