#include "widgets/cached_drop_shadow_effect.h"

#include <utility>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

namespace {

// Keeps the pictures a drop shadow's draw hands to its painter, with where they go. Anything else drawn, or a
// transform, opacity or composition the painter would apply to them, makes the record incomplete.
class ShadowDrawEngine : public QPaintEngine {
public:
    ShadowDrawEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const QPaintEngine::DirtyFlags flags = state.state();
        if ((flags & QPaintEngine::DirtyTransform) && !state.transform().isIdentity()) {
            complete = false;
        }
        if ((flags & QPaintEngine::DirtyOpacity) && state.opacity() < 1) {
            complete = false;
        }
        if ((flags & QPaintEngine::DirtyCompositionMode) &&
            state.compositionMode() != QPainter::CompositionMode_SourceOver) {
            complete = false;
        }
        if ((flags & QPaintEngine::DirtyClipEnabled) && state.isClipEnabled()) {
            complete = false;
        }
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        pictures.push_back({target, QImage(), pixmap, source});
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        complete = complete && flags == Qt::AutoColor;
        pictures.push_back({target, image, QPixmap(), source});
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { complete = false; }
    void drawPath(const QPainterPath&) override { complete = false; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { complete = false; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { complete = false; }
    void drawTextItem(const QPointF&, const QTextItem&) override { complete = false; }

    std::vector<CachedShadowPicture> pictures;
    bool complete = true;
};

// A paint device without pixels, one logical pixel a device pixel, whose engine keeps the pictures.
class ShadowDrawDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    ShadowDrawEngine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        constexpr int kExtent = 1 << 20;
        switch (metric) {
            case PdmWidth:
            case PdmHeight:
                return kExtent;
            case PdmWidthMM:
            case PdmHeightMM:
                return kExtent * 254 / 960;
            case PdmNumColors:
                return 0;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable ShadowDrawEngine m_engine;
};

}  // namespace

CachedDropShadowEffect::CachedDropShadowEffect(QWidget& widget) : QGraphicsDropShadowEffect(&widget) {
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, &CachedDropShadowEffect::drop);
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, &CachedDropShadowEffect::drop);
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, &CachedDropShadowEffect::drop);
    widget.setGraphicsEffect(this);
}

void CachedDropShadowEffect::drop() {
    m_drawn.clear();
}

// Qt keeps the widget's picture in its pixmap cache and removes it there whenever the widget or a child of it is
// marked for a repaint: the copy kept here is then the last one.
bool CachedDropShadowEffect::fresh() const {
    bool any = false;
    for (const CachedShadowPicture& drawn : m_drawn) {
        if (!drawn.pixmap.isNull()) {
            any = true;
            if (drawn.pixmap.isDetached()) {
                return false;
            }
        }
    }
    return any;
}

void CachedDropShadowEffect::sourceChanged(ChangeFlags flags) {
    drop();
    QGraphicsDropShadowEffect::sourceChanged(flags);
}

void CachedDropShadowEffect::draw(QPainter* painter) {
    const CachedEffectPlace place = CachedEffectPlace::of(*painter, sourceBoundingRect(Qt::LogicalCoordinates).size());
    std::optional<QPointF> shift = place.shiftFrom(m_place);
    if (!shift || !fresh()) {
        if (!record()) {
            drop();
            QGraphicsDropShadowEffect::draw(painter);
            return;
        }
        m_place = place;
        shift = QPointF();
    }
    // Drawn as Qt's effect draws them: in device coordinates, the shadow first, then the widget.
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    for (const CachedShadowPicture& drawn : m_drawn) {
        if (drawn.pixmap.isNull()) {
            painter->drawImage(drawn.target.translated(*shift), drawn.image, drawn.source);
        } else {
            painter->drawPixmap(drawn.target.translated(*shift), drawn.pixmap, drawn.source);
        }
    }
    painter->setWorldTransform(transform);
}

// Qt's effect draws into a device that keeps its pictures: it renders the widget for the painter being painted with.
bool CachedDropShadowEffect::record() {
    ShadowDrawDevice device;
    {
        QPainter recorder(&device);
        QGraphicsDropShadowEffect::draw(&recorder);
    }
    ShadowDrawEngine& engine = device.engine();
    if (!engine.complete) {
        return false;
    }
    m_drawn = std::move(engine.pictures);
    return true;
}

#include "moc_cached_drop_shadow_effect.cpp"
