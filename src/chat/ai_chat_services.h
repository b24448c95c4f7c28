#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "app/app_dialog_request.h"
#include "app/app_notice_controller.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_settings.h"
#include "models/ai_inference_backend.h"
#include "persona/emoji_catalog.h"

// A new library chat, a new zarnik thread, or the model of a thread that has none.
enum class NewChatSheetKind { libraryChat, zarnikThread, threadModel };

// The timers of the hub; tests shorten nothing but may stop the poll timer and drive ticks themselves.
struct AIChatTiming {
    int pollIntervalMs = 60;  // 0: no poll timer (tests call pollTick)
    int waitStepMs = 50;
    std::int64_t replyLimitMs = 300'000;
};

// What the chat hub needs of the screen, the clock and the sound, injected so every flow runs without a display.
struct AIChatServices {
    // A notice banner; shown only while the hub is open.
    std::function<void(const AppNotice& notice)> notice;
    std::function<QFuture<QVariant>(const AppDialogRequest&)> dialog;
    // A dialog with one text field (the "New library" dialog); none when cancelled.
    std::function<QFuture<std::optional<QString>>(const QString& title, const QString& hint)> promptText;
    // The new-chat or new-thread sheet with the chat models and the backend choice; its result map or none.
    std::function<QFuture<std::optional<KessalJson>>(NewChatSheetKind, const KessalJson& chatModels,
                                                     AIInferenceBackend)>
        newChatSheet;
    std::function<QFuture<std::optional<AIChatSettings>>(const AIChatSettings&)> settingsSheet;
    // The persona picker; null when left without a choice.
    std::function<QFuture<EmojiPersonaRef>(const EmojiPersonaRef& current)> personaPicker;
    // Several files of txt, md, pdf and docx; empty when cancelled.
    std::function<QFuture<QStringList>()> pickDocuments;
    // The Zarnik Link sheet, given the getter of the open chat's mesh profile.
    std::function<void(std::function<KessalJson()> meshProfile)> openZarnikLinkSheet;
    std::function<void()> openPlexLinkSheet;
    std::function<void()> scrollToEnd;
    // Pops the hub's route.
    std::function<void()> closePage;
    std::function<void(bool rotate, std::optional<int> variant)> playBubble;
    // Milliseconds since the epoch: new ids and the reply's time limit.
    std::function<std::int64_t()> nowMs;
    // The export's moment.
    std::function<QDateTime()> now;
    // Runs a read of the save folder's lists away from the UI thread; when not given, the lists are read at once.
    std::function<void(std::function<void()> job)> runInBackground;
    AIChatTiming timing;
};
