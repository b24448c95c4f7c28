#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "ai/ai_inference_backend.h"
#include "ai/chat_chrome_rules.h"
#include "ai/emoji_catalog.h"

class ChatStatsRow;
class InferenceBackendSegmented;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The conversation's header band: the persona face, the chat's title and persona line, the backend picker and
// the statistics chips. It shows what it is given and reports taps; the page opens the sheets.
class ChatChrome : public QWidget {
    Q_OBJECT

public:
    struct Content {
        ChatChromeInputs inputs;
        bool compact = false;
        std::optional<QString> title;
        AIInferenceBackend backend = AIInferenceBackend::cpuTiled;
        std::optional<EmojiPersona> persona;
    };

    explicit ChatChrome(const Content& content, QWidget* parent = nullptr);

    QToolButton* personaFace() const { return m_face; }
    QLabel* title() const { return m_title; }
    QLabel* personaLine() const { return m_personaLine; }
    // The backend picker, null while the chat has no model.
    InferenceBackendSegmented* backendPicker() const { return m_picker; }
    // The picker sits in the first row (collapsed) rather than on its own line.
    bool pickerInFirstRow() const { return m_pickerInFirstRow; }
    ChatStatsRow* statsRow() const { return m_stats; }

signals:
    void backendChosen(AIInferenceBackend backend);
    void chipTapped(ChatChipAction action);
    void personaTapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_face;
    QLabel* m_title = nullptr;
    QLabel* m_personaLine;
    InferenceBackendSegmented* m_picker = nullptr;
    bool m_pickerInFirstRow = false;
    ChatStatsRow* m_stats;
};
