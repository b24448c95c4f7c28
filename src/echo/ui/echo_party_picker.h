#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFuture>
#include <QString>

#include "echo/echo_poll.h"
#include "echo/echo_trait.h"

class KessalEngine;
class QWidget;

// Opens the trait picker: a sheet that opens at 55 % of the window's height and is dragged between 35 % and
// 90 %, listing the entries in the given order under the title. A tap on a row closes the sheet, then calls
// onPick with its trait (what onPick starts is not waited for). Without entries no sheet opens; the notice
// "Codex is empty — magnet wild echoes first" shows instead. The future completes when the sheet is closed.
QFuture<void> showEchoCodexTraitPicker(QWidget* context, std::vector<EchoCodexEntry> entries,
                                       std::function<void(const EchoTrait&)> onPick, QString title);

// Puts the trait into a party slot: into `fixedSlotIdx` at once when given (onDone after the engine accepts, the
// error notice "Could not assign to that slot" when it refuses), otherwise through the assign sheet in trait
// mode over the poll's slots. The future completes when the assignment or the sheet is over.
QFuture<void> openEchoTraitAssignFlow(QWidget* context, std::shared_ptr<KessalEngine> engine, EchoTrait trait,
                                      std::function<void()> onDone, EchoPoll poll,
                                      std::optional<std::int32_t> fixedSlotIdx = std::nullopt);
