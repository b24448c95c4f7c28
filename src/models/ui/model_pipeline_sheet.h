#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QFuture>
#include <QWidget>

#include "base/kessal_json_fwd.h"
#include "models/model_pipeline_rules.h"

class KessalEngine;
class ModelPipelineSheetState;
class PipelineOverviewCard;
class PipelineProgressBanner;
class PipelineStepCard;
class PlainTextField;
class QBoxLayout;
class QLabel;
class QPushButton;

// One model's pipeline on a bottom sheet: the header with the title and repo id, the progress banner while a
// job of this model runs, the error line, and a scrolling list of the overview card, the numbered steps with
// their buttons and the result box, and "Delete .entity file". It only reads ModelPipelineSheetState and calls
// its actions.
class ModelPipelineSheet : public QWidget {
    Q_OBJECT

public:
    ModelPipelineSheet(std::shared_ptr<KessalEngine> engine, KessalJson entry, std::function<void()> onChanged,
                       KessalJson task, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* header();
    QWidget* downloadBody();
    QWidget* convertBody();
    QWidget* testBody();
    QWidget* deleteSourceBody();
    QPushButton* controlButton(model_pipeline::Control control, const char* name, bool destructive = false);
    void refresh();

    ModelPipelineSheetState* m_state;
    QLabel* m_title = nullptr;
    QLabel* m_repoId = nullptr;
    PipelineProgressBanner* m_banner = nullptr;
    QLabel* m_error = nullptr;
    PipelineOverviewCard* m_overview = nullptr;
    std::map<model_pipeline::Step, PipelineStepCard*> m_steps;
    std::vector<std::pair<model_pipeline::Control, QPushButton*>> m_controls;
    QLabel* m_downloaded = nullptr;
    QLabel* m_entityStatus = nullptr;
    QBoxLayout* m_testButtons = nullptr;
    PlainTextField* m_result = nullptr;
};

// Opens the pipeline sheet of one model of the engine's catalog above `context`: its steps (download, convert
// to .entity, test, delete the source weights), the running job of this model and its result. `entry` is the
// model's catalog entry and `task` the engine task record the opener read last; both are copied. The sheet
// calls `onChanged` after it read the entry again. The future finishes when the sheet closes.
QFuture<void> showModelPipelineSheet(const QWidget* context, std::shared_ptr<KessalEngine> engine, KessalJson entry,
                                     std::function<void()> onChanged, KessalJson task);
