/*
 * Keeps the outer layout for the widget's whole life and swaps the form inside it. m_selected and
 * m_options hold the state, and build() makes new buttons from them, so the selection survives
 * collapsing. A click runs through tap(), which moves the selection and then emits chosen().
 * Button pointers taken from buttons() must not be kept across a change of the collapsed state.
 */
#include "ai/ui/inference_backend_segmented.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ai/ui/backend_choice_button.h"
#include "widgets/app_theme.h"

namespace {

QLabel* groupLabel(const QString& caption, bool compact) {
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    const AppTextStyle& style = compact ? AppFonts::kChatChoiceGroupCompact : AppFonts::kChatChoiceGroup;
    // Letter spacing is not a style-sheet property.
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet(QString("color: %1; background: transparent;")
                             .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.45))));
    return label;
}

}  // namespace

InferenceBackendSegmented::InferenceBackendSegmented(AIInferenceBackend selected, Options options, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_options(options) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void InferenceBackendSegmented::setSelected(AIInferenceBackend backend) {
    m_selected = backend;
    for (BackendChoiceButton* button : m_buttons) {
        button->setSelected(button->backend() == backend);
    }
}

void InferenceBackendSegmented::setCollapsed(bool collapsed) {
    // Only a real change rebuilds, so repeating the same value keeps the present buttons.
    if (collapsed != m_options.collapsed) {
        m_options.collapsed = collapsed;
        build();
    }
}

void InferenceBackendSegmented::build() {
    if (m_form != nullptr) {
        // A tap's own handler may change the form: its button goes later.
        layout()->removeWidget(m_form);
        // Deletion waits for the event loop; without hiding, the old form would stay visible over
        // or beside the new one until then.
        m_form->hide();
        m_form->deleteLater();
    }
    // These buttons belong to the old form, so the list must let go of them before setSelected()
    // walks it again.
    m_buttons.clear();
    m_form = new QWidget;
    const bool compact = m_options.compact;
    const int gap = compact ? 4 : 6;
    const BackendChoiceButton::Look look{
        .height = m_options.collapsed ? (compact ? 30 : 32) : (compact ? 34 : 38),
        .radius = compact ? AppRadii::kChatChoiceCompact : AppRadii::kChatChoice,
        .compact = compact,
        .iconOnly = m_options.collapsed,
    };
    for (const AIInferenceBackend backend : kOrder) {
        // Created without a parent; adding the button to a layout of m_form below gives it its
        // owner.
        auto* button = new BackendChoiceButton(backend, look, backend == m_selected);
        button->setCursor(m_options.interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
        connect(button, &BackendChoiceButton::clicked, this, [this, backend] { tap(backend); });
        m_buttons.push_back(button);
    }
    if (m_options.collapsed) {
        auto* row = new QHBoxLayout(m_form);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(gap);
        for (BackendChoiceButton* button : m_buttons) {
            row->addWidget(button);
        }
        // The collapsed row keeps its own width, while the expanded grid below may grow sideways.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        auto* grid = new QGridLayout(m_form);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(compact ? 3 : 4);
        // The captions rely on kOrder: columns 0 and 1 hold the two CPU backends and column 2 the
        // GPU. A change of that order or its length must be matched here.
        grid->addWidget(groupLabel("CPU", compact), 0, 0, 1, 2);
        grid->addWidget(groupLabel("GPU", compact), 0, 2);
        for (int column = 0; column < static_cast<int>(m_buttons.size()); ++column) {
            grid->addWidget(m_buttons[static_cast<std::size_t>(column)], 1, column);
            grid->setColumnStretch(column, 1);
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    layout()->addWidget(m_form);
}

void InferenceBackendSegmented::tap(AIInferenceBackend backend) {
    // Clicks are connected in either mode, so this check is what makes a picker that is not
    // interactive ignore them.
    if (!m_options.interactive) {
        return;
    }
    // The selection moves first, so a slot of chosen() already reads the new backend from
    // selected(). Nothing is touched after the signal, so a slot may also collapse the picker.
    setSelected(backend);
    emit chosen(backend);
}
