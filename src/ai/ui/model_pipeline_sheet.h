#pragma once

#include <functional>
#include <memory>

#include <QFuture>

#include "engine/kessal_json_fwd.h"

class KessalEngine;
class QWidget;

// Opens the pipeline sheet of one model of the engine's catalog above `context`: its steps (download, convert
// to .entity, test, delete the source weights), the running job of this model and its result. `entry` is the
// model's catalog entry and `task` the engine task record the opener read last; both are copied. The sheet
// calls `onChanged` after it read the entry again. The future finishes when the sheet closes.
QFuture<void> showModelPipelineSheet(const QWidget* context, std::shared_ptr<KessalEngine> engine, KessalJson entry,
                                     std::function<void()> onChanged, KessalJson task);
