#pragma once

#include <optional>
#include <vector>

#include <QFuture>
#include <QWidget>

#include "base/kessal_json.h"
#include "chat/ai_chat_services.h"
#include "chat/new_chat_rules.h"

class ChoiceTile;
class EmojiPersonaChip;
class InferenceBackendSegmented;
class QPushButton;

// What a new conversation needs before it starts: a persona, the backend and the model, and for a zarnik thread
// its style; for a thread that has no model, only the backend and the model. The start button closes the sheet with the
// start map; it is enabled only while a model is chosen.
class NewChatSheet : public QWidget {
    Q_OBJECT

public:
    NewChatSheet(NewChatSheetKind kind, const KessalJson& chatModels, AIInferenceBackend backend,
                 QWidget* parent = nullptr);

    const new_chat::Choice& choice() const { return m_choice; }
    QPushButton* startButton() const { return m_start; }

private:
    QWidget* styleTiles();
    QWidget* modelTiles(const KessalJson& chatModels);
    void pickEmoji();
    void previewEmoji();
    void start();
    void refresh();

    NewChatSheetKind m_kind;
    new_chat::Choice m_choice;
    EmojiPersonaChip* m_chip = nullptr;
    InferenceBackendSegmented* m_backend = nullptr;
    std::vector<std::pair<QString, ChoiceTile*>> m_models;
    std::vector<std::pair<QString, ChoiceTile*>> m_styles;
    QPushButton* m_start = nullptr;
};

// The new chat sheet over the chat models, starting on the page's backend; the future gives the start map, or
// nothing when the sheet is dismissed.
QFuture<std::optional<KessalJson>> showNewChatSheet(const QWidget* context, const KessalJson& chatModels,
                                                    AIInferenceBackend backend);
// The same for a new zarnik thread, which also asks for the thread's style.
QFuture<std::optional<KessalJson>> showNewZarnikThreadSheet(const QWidget* context, const KessalJson& chatModels,
                                                            AIInferenceBackend backend);
// The backend and the model for a thread that has no model; the result map has no persona and no style.
QFuture<std::optional<KessalJson>> showThreadModelSheet(const QWidget* context, const KessalJson& chatModels,
                                                        AIInferenceBackend backend);
