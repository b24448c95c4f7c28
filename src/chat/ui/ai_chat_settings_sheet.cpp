/*
 * Edits a copy of the chat settings in a bottom sheet and hands it back when the user saves. The
 * sliders, the switch and the reset button write into that copy and then call refresh(), which
 * sets all the controls from it, so one control can change how another shows. refresh() blocks the
 * controls' signals while setting them, which keeps the two directions from feeding each other. It
 * also uses the pointers stored by the row builders, so all rows must exist before it first runs.
 */
#include "chat/ui/ai_chat_settings_sheet.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "chat/ui/chat_theme.h"
#include "lan/ui/lan_theme.h"
#include "widgets/accent_slider.h"
#include "widgets/app_dialog.h"
#include "widgets/app_switch.h"
#include "widgets/bottom_sheet.h"
#include "widgets/scroll_area.h"
#include "widgets/shared_look.h"

namespace {

constexpr double kDisabledOpacity = 0.45;

// The enumerator's value is the index into m_rows, m_sliders and m_values, so the values have to
// stay within the size of those arrays.
std::size_t sliderIndex(ChatSettingsSlider slider) {
    return static_cast<std::size_t>(slider);
}

// The label starts without a parent; the layout it is added to gives it one. The caller therefore
// has to add it, or delete it.
QLabel* plainText(const QString& text, const AppTextStyle& style, const QColor& color, bool wrap = false) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setStyleSheet(QString("color: %1; background: transparent; %2").arg(AppColors::css(color), style.css()));
    return label;
}

QLabel* sectionCaption(const QString& caption) {
    QLabel* label = plainText(caption, AppFonts::kBold12, QColor::fromRgba(AppColors::kChatAmber));
    label->setObjectName("sectionCaption");
    label->setContentsMargins(0, 10, 0, 0);
    return label;
}

// Draws a row dimmed while it is disabled.
void setRowEnabled(QWidget* row, bool enabled) {
    // Disabling the row also disables the slider inside it. The opacity effect is made on the
    // first call and reused afterwards; the row owns it.
    row->setEnabled(enabled);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(row);
        row->setGraphicsEffect(effect);
    }
    effect->setOpacity(enabled ? 1.0 : kDisabledOpacity);
}

}  // namespace

// Copies the settings, so the caller's object is not touched whatever happens in the sheet. The
// rows are made without values, and the refresh() at the end fills them in.
AIChatSettingsSheet::AIChatSettingsSheet(const AIChatSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    QLabel* title = plainText("Inference settings", AppFonts::kBold18, QColor::fromRgba(AppColors::kWhite));
    title->setObjectName("title");
    titleRow->addWidget(title, 1);
    auto* resetButton = new QPushButton("Reset");
    resetButton->setObjectName("reset");
    resetButton->setProperty("buttonRole", "text");
    connect(resetButton, &QPushButton::clicked, this, &AIChatSettingsSheet::reset);
    titleRow->addWidget(resetButton);
    column->addLayout(titleRow);

    column->addWidget(
        plainText("Saved for all library chats. Smaller RAG top-K leaves more room for replies in the "
                  "512-token window.",
                  AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.55), true));

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    // The scroll bar keeps clear of the values.
    list->setContentsMargins(0, 0, 14, 8);
    list->setSpacing(10);
    // Each slider listed in kChatSettingsSliders needs its row added here, because refresh() uses
    // the stored pointers of every one without a null check.
    list->addWidget(sectionCaption("Reply"));
    list->addWidget(sliderRow(ChatSettingsSlider::maxReplyTokens));
    list->addWidget(sliderRow(ChatSettingsSlider::minTokens));
    list->addWidget(sectionCaption("RAG retrieval"));
    list->addWidget(sliderRow(ChatSettingsSlider::ragTopK));
    list->addWidget(sectionCaption("Sampling"));
    list->addWidget(deterministicRow());
    list->addWidget(sliderRow(ChatSettingsSlider::temperature));
    list->addWidget(sliderRow(ChatSettingsSlider::topK));
    list->addWidget(sectionCaption("Repetition control"));
    list->addWidget(sliderRow(ChatSettingsSlider::repetitionPenalty));
    list->addWidget(sliderRow(ChatSettingsSlider::repetitionWindow));
    list->addWidget(sliderRow(ChatSettingsSlider::maxConsecutiveRepeats));
    list->addWidget(sliderRow(ChatSettingsSlider::noRepeatNgram));
    list->addStretch(1);

    // The sheet shows through.
    QScrollArea* scroll = scrollArea(body, nullptr, {.seeThrough = true});
    // Only the list of rows scrolls. The title with the reset button and the save button are
    // outside it and stay in view.
    column->addWidget(scroll, 1);

    auto* saveButton = new QPushButton("Save for all chats");
    saveButton->setObjectName("save");
    saveButton->setCursor(Qt::PointingHandCursor);
    saveButton->setMinimumHeight(44);
    // The first arg() call fills %1 and %2 together; each later call fills the lowest placeholder
    // left, so the radius goes to %3 and the font to %4. The order of the calls matters.
    saveButton->setStyleSheet(
        QString("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; %4 }")
            .arg(AppColors::css(QColor::fromRgba(AppColors::kBlack)),
                 AppColors::css(QColor::fromRgba(AppColors::kChatAmberAccent)))
            .arg(AppRadii::kCorner12)
            .arg(AppFonts::kBold15.css()));
    connect(saveButton, &QPushButton::clicked, this, &AIChatSettingsSheet::save);
    column->addWidget(saveButton);
    refresh();
}

// Builds the label, value and slider for one setting and stores the pointers under the slider's
// index. The value label stays empty until refresh() writes it.
QWidget* AIChatSettingsSheet::sliderRow(ChatSettingsSlider slider) {
    const QString label = chat_settings_rules::label(slider);
    auto* row = new QWidget;
    row->setObjectName(label);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->addWidget(plainText(label, AppFonts::kMedium14, AppColors::withAlpha(AppColors::kWhite, 0.9)), 1);
    QLabel* value = plainText({}, AppFonts::kBold14, QColor::fromRgba(AppColors::kChatAmber));
    value->setObjectName("value");
    line->addWidget(value);
    layout->addLayout(line);

    QSlider* control =
        accentSlider(chat_settings_rules::range(slider).divisions, QColor::fromRgba(AppColors::kChatAmber));
    control->setAccessibleName(label);
    // Since refresh() blocks signals while it moves the slider, this fires for the user's moves
    // and not for the sheet's own updates.
    connect(control, &QSlider::valueChanged, this, [this, slider](int step) { onSliderStep(slider, step); });
    // Taking the thumb where it already sits also stores it: a field beyond the range becomes the range's end.
    connect(control, &QSlider::sliderPressed, this,
            [this, slider, control] { onSliderStep(slider, control->sliderPosition()); });
    layout->addWidget(control);

    m_rows[sliderIndex(slider)] = row;
    m_sliders[sliderIndex(slider)] = control;
    m_values[sliderIndex(slider)] = value;
    return row;
}

// Builds the switch row. The row itself is not stored, as it is never dimmed; refresh() needs only
// the switch.
QWidget* AIChatSettingsSheet::deterministicRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        plainText("Deterministic (greedy)", AppFonts::kMedium14, AppColors::withAlpha(AppColors::kWhite, 0.9), true));
    texts->addWidget(plainText("Off enables temperature sampling", AppFonts::kRegular12,
                               AppColors::withAlpha(AppColors::kWhite, 0.55), true));
    layout->addLayout(texts, 1);
    m_deterministic = new AppSwitch(QColor::fromRgba(AppColors::kChatAmber));
    m_deterministic->setObjectName("deterministic");
    m_deterministic->setAccessibleName("Deterministic (greedy)");
    // The refresh after the change asks the rules again which sliders are enabled, so rows that
    // depend on the switch dim or light up at once.
    connect(m_deterministic, &AppSwitch::toggled, this, [this](bool on) {
        m_settings.deterministic = on;
        refresh();
    });
    layout->addWidget(m_deterministic, 0, Qt::AlignVCenter);
    return row;
}

// Turns the slider's whole step into a position and lets the rules write the matching value into
// the copy. The refresh then shows what was stored.
void AIChatSettingsSheet::onSliderStep(ChatSettingsSlider slider, int step) {
    chat_settings_rules::setFromPosition(m_settings, slider, chat_settings_rules::stepPosition(slider, step));
    refresh();
}

// Puts the defaults into the copy only. They take effect when the user saves; closing the sheet
// otherwise drops them.
void AIChatSettingsSheet::reset() {
    m_settings = AIChatSettings::defaults();
    refresh();
}

void AIChatSettingsSheet::save() {
    // Passes the edited copy as the sheet's result, wrapped in a QVariant that
    // showAIChatSettingsSheet() unwraps.
    closeRoute(this, QVariant::fromValue(m_settings));
}

// Sets every control from the settings. It runs after each change, since one field can decide
// whether another row is enabled.
void AIChatSettingsSheet::refresh() {
    for (const ChatSettingsSlider slider : kChatSettingsSliders) {
        QSlider* control = m_sliders[sliderIndex(slider)];
        // A thumb that the user is holding is left alone, as moving it would work against the
        // drag. Its text below still follows the value.
        if (!control->isSliderDown()) {
            // Without the block, setValue() would call onSliderStep() and write the step's value
            // back. A setting that lies between two steps would then change merely by opening the
            // sheet.
            const QSignalBlocker quiet(control);
            control->setValue(chat_settings_rules::thumbStep(m_settings, slider));
        }
        const QString text = chat_settings_rules::valueText(m_settings, slider);
        m_values[sliderIndex(slider)]->setText(text);
        control->setToolTip(text);
        setRowEnabled(m_rows[sliderIndex(slider)], chat_settings_rules::enabled(m_settings, slider));
    }
    // Blocked for the same reason: after a reset, a changed switch would otherwise start a second
    // refresh() inside this one.
    const QSignalBlocker quiet(m_deterministic);
    m_deterministic->setChecked(m_settings.deterministic);
}

// Opens the sheet and turns its untyped result into optional settings. The continuation only
// unwraps a value, so it runs synchronously in whichever thread finishes the future.
QFuture<std::optional<AIChatSettings>> showAIChatSettingsSheet(const QWidget* context, const AIChatSettings& settings) {
    return showBottomSheet(context, new AIChatSettingsSheet(settings),
                           {.background = QColor::fromRgba(AppColors::kChatSheet),
                            .fullHeight = true,
                            .draggableExtent = BottomSheetExtent{0.45, 0.82, 0.95}})
        .then(QtFuture::Launch::Sync, [](const QVariant& saved) -> std::optional<AIChatSettings> {
            // A sheet closed without a result gives an empty QVariant, which cannot convert, so
            // the caller gets nullopt. Saving without any change still returns the settings, which
            // keeps the two cases apart.
            if (!saved.canConvert<AIChatSettings>()) {
                return std::nullopt;
            }
            return saved.value<AIChatSettings>();
        });
}

#include "moc_ai_chat_settings_sheet.cpp"
