#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "chat/chat_chrome_rules.h"
#include "models/ai_inference_backend.h"
#include "persona/emoji_catalog.h"

class ChatStatsRow;
class InferenceBackendSegmented;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The conversation's header band: the persona face, the chat's title and persona line, the backend picker and
// the statistics chips. It shows what it is given and reports taps; the page opens the sheets. It is built once per
// conversation and shown new content in place: what did not change is left alone, so a press on the face, a
// backend button or a chip survives the poll.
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

    void setContent(const Content& content);

    QToolButton* personaFace() const { return m_face; }
    // The title line; null while the chat has no title.
    QLabel* title() const { return m_title->isHidden() ? nullptr : m_title; }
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
    // How the picker stands: it is built again only when this changes.
    struct PickerForm {
        bool shown = false;
        bool inFirstRow = false;
        bool compact = false;
        bool interactive = true;

        bool operator==(const PickerForm&) const = default;
    };

    void setPersona(const std::optional<EmojiPersona>& persona);
    void setPickerForm(const PickerForm& form, AIInferenceBackend backend);
    void setStats(const std::vector<ChatStatChip>& chips, bool compact);

    QVBoxLayout* m_column;
    QHBoxLayout* m_first;
    QToolButton* m_face;
    QLabel* m_title;
    QLabel* m_personaLine;
    InferenceBackendSegmented* m_picker = nullptr;
    bool m_pickerInFirstRow = false;
    PickerForm m_pickerForm;
    QWidget* m_pickerGap = nullptr;
    QWidget* m_statsGap;
    ChatStatsRow* m_stats = nullptr;
    bool m_statsCompact = false;
    bool m_personaSet = false;
    std::optional<EmojiPersona> m_persona;
};
