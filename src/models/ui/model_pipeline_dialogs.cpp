#include "models/ui/model_pipeline_dialogs.h"

#include <memory>

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "models/model_pipeline_rules.h"
#include "models/ui/pipeline_look.h"
#include "widgets/app_dialog.h"
#include "widgets/plain_text_field.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kPromptLines = 3;
// Wide enough for a short prompt on one line and the title on one line, where the window has the room.
constexpr int kPromptWidth = 360;

// The prompt asks for its width without insisting on it: in a narrow window the dialog narrows it.
class PromptField : public PlainTextField {
public:
    using PlainTextField::PlainTextField;
    QSize sizeHint() const override { return {kPromptWidth, PlainTextField::sizeHint().height()}; }
};

}  // namespace

QFuture<bool> showPipelineConfirm(const QWidget* context, const QString& title, const QString& message) {
    // The title goes into the body: the dialog's own title has no colour of its own.
    auto* body = new QWidget;
    body->setObjectName("pipelineConfirm");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* heading = pipeline_look::label(title, AppFonts::kBold20, QColor::fromRgba(AppColors::kChatAmber), true);
    heading->setObjectName("confirmTitle");
    column->addWidget(heading);
    QLabel* text =
        pipeline_look::label(message, AppFonts::kRegular14, AppColors::withAlpha(AppColors::kWhite, 0.75), true);
    text->setObjectName("confirmMessage");
    column->addWidget(text);

    AppDialogRequest options;
    options.actions = {{QStringLiteral("CANCEL"), false}, {QStringLiteral("DELETE"), true, false, true}};
    return showAppDialog(context, options, body).then(QtFuture::Launch::Sync, [](const QVariant& answer) {
        return answer.typeId() == QMetaType::Bool && answer.toBool();
    });
}

QFuture<std::optional<QString>> showPipelineTestPrompt(const QWidget* context, const QString& title) {
    auto* field = new PromptField(QString::fromUtf8(model_pipeline::kTestPromptPreset));
    field->setObjectName("testPrompt");
    field->setPlaceholderText(QStringLiteral("Message to the model"));
    field->setTabChangesFocus(true);
    // Measured in the font and frame the style sheet gives the field.
    field->ensurePolished();
    const QMargins margins = field->contentsMargins();
    const int frame = margins.top() + margins.bottom() + static_cast<int>(2 * field->document()->documentMargin());
    field->setFixedHeight(kPromptLines * field->fontMetrics().lineSpacing() + frame);
    // The text is read when the dialog closes; the field goes with the dialog.
    auto text = std::make_shared<QString>(field->toPlainText());
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, text] { *text = field->toPlainText(); });

    QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);

    AppDialogRequest options;
    options.title = title;
    options.actions = {{QStringLiteral("CANCEL"), false}, {QStringLiteral("RUN"), true, true}};
    return showAppDialog(context, options, field).then(QtFuture::Launch::Sync, [text](const QVariant& answer) {
        const bool run = answer.typeId() == QMetaType::Bool && answer.toBool();
        return run ? std::optional<QString>(*text) : std::nullopt;
    });
}
