#pragma once

#include <functional>

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>

class QLabel;

// The opaque frame of a panel laid over the world's whole area (not a route): a header whose "Planet" button
// leads back to the world, the panel's symbol, title and subtitle, and the body under it. While loading it shows
// only a spinner in the accent, so it can then be left only by what closes it from outside.
class PlanetOverlayShell : public QWidget {
    Q_OBJECT

public:
    // Takes the body over; icon is a glyph on the 24 × 24 grid.
    PlanetOverlayShell(const QPainterPath& icon, const QString& title, const QString& subtitle, QColor accent,
                       std::function<void()> onBack, QWidget* body, bool loading, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);

    QWidget* body() const { return m_body; }
    // A panel that follows a changing state keeps its shell and changes the heading's texts.
    void setHeading(const QString& title, const QString& subtitle);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The world behind the panel gets no clicks, wheels or presses that land on it.
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_header;
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_body;
    QWidget* m_spinner;
    bool m_loading = false;
};
