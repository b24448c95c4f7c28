// The anchor of the world's idle figure: a plain QRasterWindow that shows a moving picture, redrawn whole on the
// world's own frame timer (16 ms). Each frame paints one of two full-window images, so every frame writes and
// flushes the whole window, as the world's frame does. It runs until it is stopped.
// Usage: plain_window_idle [width] [height]

#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace {

constexpr int kFrameIntervalMs = 16;

QImage plainFrame(int width, int height, int shade) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb((x + shade) & 0xFF, (y + shade) & 0xFF, shade);
        }
    }
    return image;
}

class PlainWindow : public QRasterWindow {
public:
    PlainWindow(int width, int height) : m_frames{plainFrame(width, height, 40), plainFrame(width, height, 90)} {
        resize(width, height);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_shown ^= 1;
            update();
        });
        m_timer.start(kFrameIntervalMs);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frames[m_shown]);
    }

private:
    QImage m_frames[2];
    int m_shown = 0;
    QTimer m_timer;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int width = argc > 1 ? std::atoi(argv[1]) : 1200;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    PlainWindow window(width, height);
    window.show();
    return QGuiApplication::exec();
}
