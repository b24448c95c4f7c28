#pragma once

#include <QAbstractButton>
#include <QString>

#include "base/app_text_style.h"

// A button drawn as a face (a glyph on a round or square plate, painted by the subclass) with an optional label
// under it, centred; the label is named for a screen reader too. The button is as wide as its face and the room
// beside it, or as its label and that room where the label widens it.
class LabelledGlyphButton : public QAbstractButton {
    Q_OBJECT

public:
    QRect faceRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    struct Layout {
        int faceSide = 36;
        bool showLabel = true;
        int labelGap = 2;
        // Added to the width, split on both sides.
        int sideRoom = 0;
        // Whether a label wider than the face widens the button.
        bool labelWidens = false;
    };

    LabelledGlyphButton(AppTextStyle labelStyle, QWidget* parent);

    // Takes the label, the layout and whether the button takes taps.
    void setFace(const QString& label, const Layout& layout, bool enabled);
    const QString& label() const { return m_label; }
    QFont labelFont() const;
    // The box under the face that the label is drawn in.
    QRect labelRect() const;

private:
    AppTextStyle m_labelStyle;
    QString m_label;
    Layout m_layout;
};
