#pragma once

#include <QWidget>

#include "engine/edge_failure_log.h"

class QToolButton;

// The 3D view's zoom pad: plus (morviStepZoom(true)), minus (morviStepZoom(false)) and a focus button
// (morviFitView()), square buttons one above the other, on the engine of the nearest KessalEngineScope.
class MorviZoomPad : public QWidget {
    Q_OBJECT

public:
    static constexpr int kButtonSide = 38;
    static constexpr int kButtonGap = 6;

    explicit MorviZoomPad(QWidget* parent = nullptr);

    QToolButton* zoomIn() const { return m_zoomIn; }
    QToolButton* zoomOut() const { return m_zoomOut; }
    QToolButton* fit() const { return m_fit; }

private:
    QToolButton* button(const QPainterPath& glyph, const QString& tooltip);
    void stepZoom(bool zoomIn);
    void fitView();

    QToolButton* m_zoomIn;
    QToolButton* m_zoomOut;
    QToolButton* m_fit;
    EdgeFailureLog m_edgeFailures;
};
