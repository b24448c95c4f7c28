#pragma once

#include <QAbstractButton>
#include <QColor>

#include "models/ai_inference_backend.h"

class QVariantAnimation;

// One button of the backend picker: the backend's short label, or its mark alone, on a rounded fill. A picked
// button is amber with black ink, the others dark slate with light grey ink. A change of the pick moves the fill
// over 200 ms; the mark cross-fades over 160 ms, the label changes in place.
class BackendChoiceButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        int height = 38;
        int radius = 9;
        bool compact = false;
        bool iconOnly = false;
    };

    BackendChoiceButton(AIInferenceBackend backend, Look look, bool selected, QWidget* parent = nullptr);

    AIInferenceBackend backend() const { return m_backend; }
    bool isSelected() const { return m_selected; }
    bool isIconOnly() const { return m_look.iconOnly; }
    void setSelected(bool selected);

    // The fill as drawn now, and the runs of the fill and of the mark's cross-fade.
    QColor fillColor() const;
    QVariantAnimation* fillAnimation() const { return m_fill; }
    QVariantAnimation* markAnimation() const { return m_mark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMark(QPainter& painter, const QColor& ink, double opacity) const;

    AIInferenceBackend m_backend;
    Look m_look;
    bool m_selected;
    // 0 not picked .. 1 picked, as the fill shows it.
    double m_fillPart;
    // 0 at the start of a cross-fade .. 1 settled.
    double m_markPart = 1.0;
    QVariantAnimation* m_fill;
    QVariantAnimation* m_mark;
};
