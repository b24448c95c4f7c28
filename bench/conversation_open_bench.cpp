// The longest stall of the UI thread while a large conversation opens on the chat page as composed: a thread and a
// library chat, each of 100 turns whose replies make 10 MB together, opened from the lists where the user finds
// them. Every event the UI thread handles is timed whole (the open itself runs in one), from the open until the
// conversation shows its turns, its field takes input and the page has idled 500 ms after. The anchors, measured in
// the same run: the engine's own call that takes the same history (made on the UI thread, as every chat call is,
// right after each open, so in the same context), which no open can go below, and a plain word-wrapped QLabel of
// the window given the text of one reply (the 100 KB of the last turn), shown and painted. The longest event is
// held against both and against the 100 ms goal. Leaving each conversation (which saves it: the thread for the
// library, the library chat for home) is timed the same way, from the leave until the place left for shows and its
// file holds the save, and held against the least a save takes on the UI thread, a plain copy of the turns, and the
// goal.
//
//   conversation_open_bench [megabytes = 10] [turns = 100]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_chat_state.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/conversation_view.h"
#include "chat_bench_window.h"
#include "engine/kessal_json_argument.h"
#include "stall_timing.h"
#include "widgets/chat_input_field.h"

namespace {

constexpr const char* kRepo = "HuggingFaceTB/SmolLM2-135M-Instruct";
constexpr qint64 kGoalMs = 100;

// Words with a line break now and then, as a model writes.
std::string replyText(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    for (int word = 0; text.size() < bytes; ++word) {
        text += word % 12 == 11 ? "word.\n" : "word ";
    }
    text.resize(bytes);
    return text;
}

KessalJson largeTurns(std::size_t bytes, int count) {
    const std::string reply = replyText(bytes / static_cast<std::size_t>(count));
    KessalJson turns = KessalJson::array();
    for (int i = 0; i < count; ++i) {
        turns.push_back({{"user", "Question " + std::to_string(i)}, {"assistant", std::to_string(i) + " " + reply}});
    }
    return turns;
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Leaves from a queued event and times every event until the page shows `arrived` and the file was written since.
qint64 timedLeave(AIChatPage& page, const std::function<void()>& leave, const std::function<bool()>& arrived,
                  const QString& file) {
    const QDateTime before = QFileInfo(file).lastModified();
    stallTiming()->takeLongestMs();
    QTimer::singleShot(0, &page, leave);
    if (!waitUntil([&] { return arrived() && QFileInfo(file).lastModified() != before; })) {
        fail("the conversation was not left");
    }
    runFor(300);
    return stallTiming()->takeLongestMs();
}

// The turns copied, as a save's snapshot takes them.
qint64 copyAnchor(const KessalJson& turns) {
    QElapsedTimer timer;
    timer.start();
    const KessalJson copy = turns;
    const qint64 ms = timer.elapsed();
    if (copy.size() != turns.size()) {
        fail("the copy lost turns");
    }
    return ms;
}

struct OpenFigures {
    qint64 longestMs = 0;
    qint64 shownMs = 0;
    qint64 engineMs = 0;
};

// Opens the conversation from a queued event and times every event until it shows whole and takes input; then
// times the engine's call that sets the same history.
OpenFigures timedOpen(AIChatPage& page, const std::function<void()>& open, const KessalJson& turns) {
    AIChatController& chat = page.controller();
    stallTiming()->takeLongestMs();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(0, &page, open);
    const bool shown = waitUntil([&] {
        auto* view = page.findChild<ConversationView*>();
        return !chat.state().conversationReading() && chat.state().turns.size() == turns.size() && view != nullptr &&
               view->isVisible() && view->field()->isEnabled();
    });
    if (!shown) {
        fail("the conversation did not open");
    }
    OpenFigures out;
    out.shownMs = wall.elapsed();
    runFor(500);
    out.longestMs = stallTiming()->takeLongestMs();
    const std::string encoded = encodeJsonArgument(turns);
    QElapsedTimer engine;
    engine.start();
    chat.engine().aiChatSetHistoryEncoded(encoded);
    out.engineMs = engine.elapsed();
    return out;
}

// A plain label of the reply's text, word-wrapped in the window, shown and painted.
qint64 labelAnchor(QWidget& window, const std::string& reply) {
    QElapsedTimer timer;
    timer.start();
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(QString::fromStdString(reply));
    label->setFixedWidth(window.width() / 2);
    label->adjustSize();
    label->show();
    label->repaint();
    const qint64 ms = timer.elapsed();
    delete label;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    StallTimingApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const KessalJson turns = largeTurns(megabytes * 1024 * 1024, count);

    ChatBenchSaveFolder save;
    AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(kRepo), "Moth notes", turns, nullptr, {});
    AIProjectStorage::saveChat("chat_1", save.library(), QString(kRepo), QStringLiteral("Notes"), turns, nullptr);
    // A model that runs already, so the opened conversation takes input.
    standinControl(
        {{"reply", {{"KessalAIChatGetStatusJSON", KessalJson{{"loaded", true}, {"repo_id", kRepo}}.dump()}}}});
    ChatBenchWindow window;
    auto* page = new AIChatPage;
    window.navigator().push(RouteKind::Page, page, AppNavigator::Transition::None, "chat");
    AIChatController& chat = page->controller();
    if (!waitUntil([&chat] { return !chat.state().loading && !chat.state().threads.empty(); })) {
        fail("the thread is not listed");
    }
    runFor(300);

    const OpenFigures thread = timedOpen(
        *page, [page, &chat] { page->navigation().openZarnikThread(chat.state().threads.front()); }, turns);
    const qint64 leaveThreadMs = timedLeave(
        *page, [page, &save] { page->navigation().openFolder(save.library()); },
        [&chat] { return !chat.state().inChat() && !chat.state().projectChats.empty(); },
        AIZarnikThreadStorage::threadFile("thread_1"));
    const OpenFigures library = timedOpen(
        *page, [page, &chat] { page->navigation().selectChat(chat.state().projectChats.front()); }, turns);
    const qint64 leaveChatMs = timedLeave(
        *page, [page] { page->navigation().goHome(); },
        [&chat] { return !chat.state().inChat() && !chat.state().projectId(); },
        AIProjectStorage::chatFile(save.library(), "chat_1"));
    const qint64 anchor = labelAnchor(window.window(), turns.back()["assistant"].get<std::string>());
    const qint64 copyMs = copyAnchor(turns);

    const auto report = [&](const char* name, const OpenFigures& open) {
        std::printf(
            "%s of %zu MB in %d turns: shown after %lld ms, longest event %lld ms; the engine's call %lld ms "
            "(anchor): %.2fx; the label of one reply %lld ms (anchor): %.2fx; %.2f of the %lld ms goal\n",
            name, megabytes, count, static_cast<long long>(open.shownMs), static_cast<long long>(open.longestMs),
            static_cast<long long>(open.engineMs),
            static_cast<double>(open.longestMs) / static_cast<double>(std::max<qint64>(1, open.engineMs)),
            static_cast<long long>(anchor),
            static_cast<double>(open.longestMs) / static_cast<double>(std::max<qint64>(1, anchor)),
            static_cast<double>(open.longestMs) / static_cast<double>(kGoalMs), static_cast<long long>(kGoalMs));
    };
    report("thread", thread);
    report("library chat", library);
    const auto reportLeave = [&](const char* name, qint64 longestMs) {
        std::printf(
            "leaving the %s (its save): longest event %lld ms; a copy of the turns %lld ms (anchor): %.2fx; "
            "%.2f of the %lld ms goal\n",
            name, static_cast<long long>(longestMs), static_cast<long long>(copyMs),
            static_cast<double>(longestMs) / static_cast<double>(std::max<qint64>(1, copyMs)),
            static_cast<double>(longestMs) / static_cast<double>(kGoalMs), static_cast<long long>(kGoalMs));
    };
    reportLeave("thread", leaveThreadMs);
    reportLeave("library chat", leaveChatMs);
    window.navigator().pop();
    runFor(100);
    return 0;
}
