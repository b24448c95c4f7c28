#pragma once

#include <functional>
#include <memory>

#include <QFuture>
#include <QWidget>

#include "base/kessal_json_fwd.h"

class AIModelsPageState;
class AppSpinner;
class KessalEngine;
class ModelListView;
class QLabel;
class QStackedWidget;
class QToolButton;
class TwoLineText;

// Opens the pipeline sheet of one model above `context`; the future finishes when the sheet closes.
using ModelPipelineSheetOpener =
    std::function<QFuture<void>(const QWidget* context, std::shared_ptr<KessalEngine> engine, KessalJson entry,
                                std::function<void()> onChanged, KessalJson task)>;

// The pages the models page opens, which the executable gives (src/main.cpp), so that the models page depends on
// no chat or LAN widget. A missing one leaves its button doing nothing.
struct AIModelsPageRoutes {
    // What "Open chat" pushes: the chat page.
    std::function<QWidget*()> chat;
    // What "Model sync (LAN)" pushes: the model sync page.
    std::function<QWidget*()> modelSync;
};

// The full page "AI Models" over the shared engine: the app bar (back, Open chat, refresh), a spinner while it
// boots, the failed boot's error with Retry, then the intro, the models folder, the error line and one card per
// catalog entry. A click on a card opens the model's pipeline sheet (showModelPipelineSheet, or `openSheet`).
class AIModelsPage : public QWidget {
    Q_OBJECT

public:
    explicit AIModelsPage(AIModelsPageRoutes routes = {}, QWidget* parent = nullptr);
    AIModelsPage(AIModelsPageRoutes routes, ModelPipelineSheetOpener openSheet, QWidget* parent = nullptr);
    AIModelsPage(KessalEngine& engine, AIModelsPageRoutes routes, ModelPipelineSheetOpener openSheet, QWidget* parent);
    ~AIModelsPage() override;

    AIModelsPageState& state() const { return *m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildAppBar();
    QWidget* buildFailedBody();
    QWidget* buildReadyBody();
    void openChat();
    void openModelSync();
    void refresh();

    AIModelsPageRoutes m_routes;
    std::unique_ptr<AIModelsPageState> m_state;
    QToolButton* m_chatButton = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_booting = nullptr;
    QWidget* m_failed = nullptr;
    QLabel* m_failedText = nullptr;
    QWidget* m_ready = nullptr;
    TwoLineText* m_folder = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_listArea = nullptr;
    QLabel* m_empty = nullptr;
    ModelListView* m_list = nullptr;
};
