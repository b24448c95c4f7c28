/*
 * Keeps a button's label and layout numbers and derives its size and the boxes for face and label
 * from them, so that a subclass paints where the size hint left room.
 */
#include "widgets/labelled_glyph_button.h"

#include <algorithm>

#include <QFontMetrics>

LabelledGlyphButton::LabelledGlyphButton(AppTextStyle labelStyle, QWidget* parent)
    : QAbstractButton(parent), m_labelStyle(labelStyle) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LabelledGlyphButton::setFace(const QString& label, const Layout& layout, bool enabled) {
    m_label = label;
    m_layout = layout;
    setAccessibleName(label);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The size policy is fixed, so a layout has to be told to ask for the new size hint.
    updateGeometry();
    update();
}

QFont LabelledGlyphButton::labelFont() const {
    return m_labelStyle.applyTo(font());
}

QSize LabelledGlyphButton::sizeHint() const {
    const int face = m_layout.faceSide;
    if (!m_layout.showLabel) {
        return {face, face};
    }
    const QFontMetrics metrics(labelFont());
    // With a 36 px face and a 50 px label the width is 50 if the label widens the button, else 36,
    // before the side room.
    const int width = (m_layout.labelWidens ? std::max(face, metrics.horizontalAdvance(m_label)) : face);
    return {width + m_layout.sideRoom, face + m_layout.labelGap + metrics.height()};
}

QRect LabelledGlyphButton::faceRect() const {
    return {(width() - m_layout.faceSide) / 2, 0, m_layout.faceSide, m_layout.faceSide};
}

QRect LabelledGlyphButton::labelRect() const {
    const int top = m_layout.faceSide + m_layout.labelGap;
    return {0, top, width(), height() - top};
}

#include "moc_labelled_glyph_button.cpp"
