#pragma once

#include <optional>

#include <QFuture>
#include <QString>

class QWidget;

// The pipeline sheet's delete confirmation: the title in amber, the message, "CANCEL" and a red "DELETE". True
// only for "DELETE"; any other way of closing it is false.
QFuture<bool> showPipelineConfirm(const QWidget* context, const QString& title, const QString& message);

// The test prompt: a field of three visible lines preset with the sheet's test prompt, "CANCEL" and "RUN". The
// field's text as it stands when "RUN" closes the dialog, none otherwise.
QFuture<std::optional<QString>> showPipelineTestPrompt(const QWidget* context, const QString& title);
