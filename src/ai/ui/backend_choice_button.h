#pragma once

#include <QAbstractButton>

#include "ai/ai_inference_backend.h"

// One button of the backend picker: the backend's short label, or its mark alone, on a rounded fill. A picked
// button is amber with black ink, the others dark slate with light grey ink.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AIInferenceBackend m_backend;
    Look m_look;
    bool m_selected;
};
