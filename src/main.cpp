// ZoziZadivo entry point: for now one window that boots the multiverse in the engine and shows its frames.

#include <memory>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include "engine/engine_render_size.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_error.h"
#include "engine/kessal_primary_viewport.h"

namespace {

// Boots the world engine once the widget has a size, then ticks it and shows each frame read back.
class EngineFrameView : public QWidget {
public:
    explicit EngineFrameView(QWidget* parent = nullptr) : QWidget(parent) {
        setMinimumSize(320, 200);
        setMouseTracking(true);
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(16);
        connect(&m_ticker, &QTimer::timeout, this, [this] { onTick(); });
    }

protected:
    void showEvent(QShowEvent*) override {
        if (!m_engine && m_status.isEmpty()) {
            QTimer::singleShot(0, this, [this] { boot(); });
        }
    }

    void resizeEvent(QResizeEvent*) override {
        if (!m_running) {
            return;
        }
        const QSize size = renderSize();
        if (size != m_renderSize) {
            m_renderSize = size;
            m_engine->resize(static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()));
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x0B, 0x0E, 0x18));
        if (!m_image.isNull()) {
            painter.drawImage(rect(), m_image);
        }
        if (!m_status.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_status);
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (m_running) {
            const QPointF p = toRenderPixels(event->position());
            m_engine->pointerDown(p.x(), p.y());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_running) {
            const QPointF p = toRenderPixels(event->position());
            m_engine->pointerMove(p.x(), p.y());
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_running) {
            m_engine->pointerUp();
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        if (m_running) {
            m_engine->scroll(event->angleDelta().y() / 120.0);
        }
    }

private:
    QSize renderSize() const {
        const QSizeF size = sceneGalleryPixelSize(width(), height(), devicePixelRatioF());
        return size.toSize();
    }

    QPointF toRenderPixels(QPointF local) const {
        if (width() <= 0 || height() <= 0) {
            return local;
        }
        return {local.x() * m_renderSize.width() / width(), local.y() * m_renderSize.height() / height()};
    }

    void boot() {
        try {
            m_engine = KessalEngine::create();
            kessal_primary_viewport::set(m_engine);
            m_engine->bindJoltLibForNativeBoot();
        } catch (const KessalError& error) {
            showStatus(QString::fromStdString(error.what()));
            return;
        }
        m_renderSize = renderSize();
        const QString characters =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/zozizadivo/characters";
        showStatus(tr("starting engine…"));
        m_engine
            ->bootMultiverseAsync(static_cast<std::uint32_t>(m_renderSize.width()),
                                  static_cast<std::uint32_t>(m_renderSize.height()), characters.toStdString(), {}, 0,
                                  devicePixelRatioF())
            .then(this,
                  [this](int result) {
                      if (result != 0) {
                          showStatus(QString::fromStdString(m_engine->bootError(result)));
                          return;
                      }
                      showStatus({});
                      m_running = true;
                      m_firstTick = true;
                      m_ticker.start();
                  })
            .onFailed(this, [this](const KessalError& error) { showStatus(QString::fromStdString(error.what())); });
    }

    void onTick() {
        const double seconds = m_firstTick ? 1.0 / 60.0 : m_clock.nsecsElapsed() / 1e9;
        m_firstTick = false;
        m_clock.restart();
        try {
            m_engine->tick(seconds);
            if (std::optional<KessalFrame> frame = m_engine->readFrame()) {
                QImage image = uploadFrame(*frame);
                if (!image.isNull()) {
                    m_image = std::move(image);
                    update();
                }
            }
        } catch (const KessalError& error) {
            m_ticker.stop();
            m_running = false;
            showStatus(QString::fromStdString(error.what()));
        }
    }

    void showStatus(const QString& text) {
        m_status = text;
        update();
    }

    std::shared_ptr<KessalEngine> m_engine;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    QImage m_image;
    QString m_status;
    QSize m_renderSize;
    bool m_running = false;
    bool m_firstTick = true;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZoziZadivo");

    QWidget window;
    window.setWindowTitle("ZoziZadivo");
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EngineFrameView(&window));
    window.show();
    return QApplication::exec();
}
