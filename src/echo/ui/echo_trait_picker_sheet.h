#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "echo/echo_trait.h"

// The trait picker's content: the title over a scrolling list with one row per codex entry, in the given order.
// A tap on a row reports its trait; the opener closes the sheet.
class EchoTraitPickerSheet : public QWidget {
    Q_OBJECT

public:
    EchoTraitPickerSheet(const std::vector<EchoCodexEntry>& entries, const QString& title, QWidget* parent = nullptr);

signals:
    void picked(const EchoTrait& trait);
};
