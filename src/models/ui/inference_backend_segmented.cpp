/*
 * Shows one pick on a form of three buttons, which is thrown away and built again when the picker
 * collapses or expands. setCollapsed() builds the new form first and then runs an animation whose
 * current value is what sizeHint() reports, so the layout above follows it step by step. During
 * the run placeForm() holds the form at its final size, centred in the changing control. A tap
 * sets the pick on all buttons and then emits chosen(), while setSelected() called from outside
 * stays silent.
 */
#include "models/ui/inference_backend_segmented.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariantAnimation>

#include "base/app_palette.h"
#include "models/ui/backend_choice_button.h"
#include "models/ui/models_theme.h"

namespace {

// The label has no parent yet; adding it to the form's grid gives it one.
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

constexpr int kResizeMs = 200;

}  // namespace

InferenceBackendSegmented::InferenceBackendSegmented(AIInferenceBackend selected, Options options, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_options(options), m_sizeAnimation(new QVariantAnimation(this)) {
    m_sizeAnimation->setDuration(kResizeMs);
    m_sizeAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // updateGeometry() makes the layout above ask for the new size; placeForm() centres the form
    // again for the current width.
    connect(m_sizeAnimation, &QVariantAnimation::valueChanged, this, [this] {
        updateGeometry();
        placeForm();
    });
    // The animation counts as stopped by now, so the size hints come from the form again and an
    // expanded picker can stretch once more. An early stop() does not emit this signal.
    connect(m_sizeAnimation, &QVariantAnimation::finished, this, [this] {
        setSizePolicy(m_options.collapsed ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
        updateGeometry();
        placeForm();
    });
    build();
}

void InferenceBackendSegmented::setSelected(AIInferenceBackend backend) {
    m_selected = backend;
    for (BackendChoiceButton* button : m_buttons) {
        button->setSelected(button->backend() == backend);
    }
}

void InferenceBackendSegmented::setCollapsed(bool collapsed) {
    if (collapsed == m_options.collapsed) {
        return;
    }
    // A change in the middle of a run starts from the size reached so far, at rest from the real
    // size. This must be read before stop(), after which sizeHint() reports the form instead.
    const QSize from = m_sizeAnimation->state() == QAbstractAnimation::Running ? sizeHint() : size();
    m_options.collapsed = collapsed;
    build();
    m_sizeAnimation->stop();
    // A hidden picker needs no animation: build() has already set the size policy and placed the
    // new form.
    if (!isVisible()) {
        return;
    }
    m_sizeAnimation->setStartValue(from);
    // formSize() measures the new form here, since build() has already replaced the old one.
    m_sizeAnimation->setEndValue(formSize());
    // The size follows the run; the layout above takes it as a fixed one until the run ends.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sizeAnimation->start();
}

// The target of a run. With a hint of 210 px and a last expanded width of 300 px it gives 300, so
// expanding ends where the picker was before. If no width was recorded yet, m_expandedWidth is 0
// and the hint wins.
QSize InferenceBackendSegmented::formSize() const {
    const QSize hint = m_form->sizeHint();
    if (m_options.collapsed) {
        return hint;
    }
    return {std::max(hint.width(), m_expandedWidth), hint.height()};
}

QSize InferenceBackendSegmented::sizeHint() const {
    if (m_sizeAnimation->state() == QAbstractAnimation::Running) {
        return m_sizeAnimation->currentValue().toSize();
    }
    return m_form->sizeHint();
}

// During a run the minimum moves with the animated size, since the form's own minimum could be
// larger than the current step and would hold the control open.
QSize InferenceBackendSegmented::minimumSizeHint() const {
    if (m_sizeAnimation->state() == QAbstractAnimation::Running) {
        return sizeHint();
    }
    return m_options.collapsed ? m_form->sizeHint() : m_form->minimumSizeHint();
}

void InferenceBackendSegmented::resizeEvent(QResizeEvent*) {
    // Only a settled expanded width is recorded. Widths from a run or from the collapsed form
    // would make the next expansion end too narrow.
    if (!m_options.collapsed && m_sizeAnimation->state() != QAbstractAnimation::Running) {
        m_expandedWidth = width();
    }
    placeForm();
}

void InferenceBackendSegmented::placeForm() {
    const bool running = m_sizeAnimation->state() == QAbstractAnimation::Running;
    // While the size runs, the form keeps its final size and the control clips it.
    const QSize form = running || m_options.collapsed ? formSize() : QSize(width(), m_form->sizeHint().height());
    // The offset goes negative while the control is narrower than the form: 200 px against 300 px
    // gives -50, which cuts both sides equally.
    m_form->setGeometry((width() - form.width()) / 2, 0, form.width(), form.height());
}

void InferenceBackendSegmented::build() {
    if (m_form != nullptr) {
        // A tap's own handler may change the form: its button goes later.
        m_form->hide();
        m_form->deleteLater();
    }
    // The old buttons live until the event loop deletes their form, but setSelected() must no
    // longer reach them.
    m_buttons.clear();
    m_form = new QWidget(this);
    const bool compact = m_options.compact;
    const int gap = compact ? 4 : 6;
    const BackendChoiceButton::Look look{
        .height = m_options.collapsed ? (compact ? 30 : 32) : (compact ? 34 : 38),
        .radius = compact ? AppRadii::kCorner8 : AppRadii::kChatChoice,
        .compact = compact,
        .iconOnly = m_options.collapsed,
    };
    // The buttons follow kOrder, and the expanded grid relies on it: the CPU caption spans columns
    // 0 and 1, the GPU caption stands over column 2. A new order or a fourth backend needs new
    // captions too.
    for (const AIInferenceBackend backend : kOrder) {
        auto* button = new BackendChoiceButton(backend, look, backend == m_selected);
        // Buttons that are not interactive stay enabled and differ only in the cursor; tap() drops
        // their clicks.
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
    } else {
        auto* grid = new QGridLayout(m_form);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(compact ? 3 : 4);
        grid->addWidget(groupLabel("CPU", compact), 0, 0, 1, 2);
        grid->addWidget(groupLabel("GPU", compact), 0, 2);
        for (int column = 0; column < static_cast<int>(m_buttons.size()); ++column) {
            grid->addWidget(m_buttons[static_cast<std::size_t>(column)], 1, column);
            grid->setColumnStretch(column, 1);
        }
    }
    setSizePolicy(m_options.collapsed ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A child created under a parent that is already visible stays hidden until it is shown.
    m_form->show();
    placeForm();
    updateGeometry();
}

void InferenceBackendSegmented::tap(AIInferenceBackend backend) {
    if (!m_options.interactive) {
        return;
    }
    // The pick is set before the signal goes out, so a listener that reads selected() gets the new
    // backend.
    setSelected(backend);
    emit chosen(backend);
}

#include "moc_inference_backend_segmented.cpp"
