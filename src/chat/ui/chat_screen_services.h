#pragma once

#include <functional>

#include "chat/ai_chat_services.h"

class QWidget;

// The chat hub's services on the application's screen, opened above `page`: notices through the notice host,
// dialogs and sheets through the navigator, the platform's file dialog, the bubble sounds of the audio store and
// the system clock. `scrollToEnd` scrolls the page's message list; closing pops the page's route.
AIChatServices chatScreenServices(QWidget* page, std::function<void()> scrollToEnd);
