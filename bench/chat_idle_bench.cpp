// The chat page idle on the offscreen platform with its real 60 ms poll: at home, open on a library chat and open on
// a thread, each for a while with no model and no reply. Prints the CPU seconds per second of the process, the
// controller's changed() per second and the widgets created per second. Usage: chat_idle_bench [seconds per phase].

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "chat_bench_window.h"
#include "engine/kessal_engine.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

namespace {

// The run saves one library chat and one thread of 20 turns each, then moves a single chat page
// through three states and measures each once the controller's state shows that the move is done.
// Two running counts feed the figures: an event filter on the whole application counts widgets,
// and a connection to the controller counts its signals. Each measurement takes the difference of
// a count across its own window. A move that does not complete ends the run with exit code 1.
constexpr const char* kRepo = "HuggingFaceTB/SmolLM2-135M-Instruct";

// Counts the widgets that join a parent anywhere in the application: a widget built into the page joins one.
class WidgetCounter : public QObject {
public:
    // Never reset, so a reader takes the difference between two moments.
    long long created = 0;

protected:
    // As the filter sits on the application, it sees the child events of every parent in the UI
    // thread. A widget moved to another parent counts again, and one without a parent does not
    // count.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            ++created;
        }
        // The base class returns false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

// Sums the CPU time of all threads of the process, so background work counts too and a rate above
// 1.0 is possible.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Figures {
    double cpuPerSecond = 0;
    double changedPerSecond = 0;
    double widgetsPerSecond = 0;
};

// The counts come in by reference because they grow while runFor() turns the event loop; copies
// would give a difference of zero.
Figures measure(const char* name, int seconds, const long long& changes, const WidgetCounter& widgets) {
    runFor(1000);  // what the move started settles first
    const long long changes0 = changes;
    const long long widgets0 = widgets.created;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    // The loop may quit later than asked, so the rates divide by the time that really passed: 50
    // signals in 10.02 s give 4.99, printed as 5.0.
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    Figures out;
    out.cpuPerSecond = (cpuSeconds() - cpu0) / elapsed;
    out.changedPerSecond = static_cast<double>(changes - changes0) / elapsed;
    out.widgetsPerSecond = static_cast<double>(widgets.created - widgets0) / elapsed;
    std::printf("%-7s cpu-s/s %.3f  changed/s %.1f  widgets/s %.1f\n", name, out.cpuPerSecond, out.changedPerSecond,
                out.widgetsPerSecond);
    std::fflush(stdout);
    return out;
}

// Returns a copy of the first row with the id, so the caller's row does not depend on the
// controller's list staying unchanged.
template <typename Summary, typename List>
std::optional<Summary> listed(const List& rows, const QString& id) {
    for (const Summary& row : rows) {
        if (row.id == id) {
            return row;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, which keeps the measured window
    // from being empty.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    ChatBenchSaveFolder save;
    const QString& library = save.library();
    const KessalJson turns = someTurns(20);
    AIProjectStorage::saveChat("chat_1", library, QString(kRepo), QStringLiteral("Small"), turns, nullptr);
    AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(kRepo), "Thread one", turns, nullptr, {});

    ChatBenchWindow window;
    AppNavigator* navigator = &window.navigator();

    WidgetCounter widgets;
    app.installEventFilter(&widgets);
    auto* page = new AIChatPage;
    long long changes = 0;
    QObject::connect(&page->controller(), &AIChatController::changed, [&changes] { ++changes; });
    navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "chat");
    if (!waitUntil([page] { return !page->controller().state().loading; })) {
        std::fprintf(stderr, "the page did not boot\n");
        return 1;
    }
    const Figures home = measure("home", seconds, changes, widgets);

    AIChatController& chat = page->controller();
    page->navigation().openFolder(library);
    // The library's chats are read in the background after it opens.
    waitUntil([&chat, &library] {
        return chat.state().projectId() == library &&
               listed<AIProjectChatSummary>(chat.state().projectChats, QStringLiteral("chat_1")).has_value();
    });
    // The result of the wait above is not checked; if it ran into its limit, this lookup decides
    // whether the run can go on.
    const auto chatRow = listed<AIProjectChatSummary>(chat.state().projectChats, QStringLiteral("chat_1"));
    if (!chatRow) {
        std::fprintf(stderr, "the library chat is not listed\n");
        return 1;
    }
    page->navigation().selectChat(*chatRow);
    // Waiting for the end of the reading as well keeps the loading of the turns out of the idle
    // figures.
    if (!waitUntil([&chat] {
            return chat.state().chatId().has_value() && chat.state().inChat() && !chat.state().conversationReading();
        })) {
        std::fprintf(stderr, "the library chat did not open\n");
        return 1;
    }
    const Figures inChat = measure("chat", seconds, changes, widgets);

    const auto threadRow = listed<AIZarnikThreadSummary>(chat.state().threads, QStringLiteral("thread_1"));
    if (!threadRow) {
        std::fprintf(stderr, "the thread is not listed\n");
        return 1;
    }
    page->navigation().openZarnikThread(*threadRow);
    if (!waitUntil([&chat] { return chat.state().inZarnikChat() && !chat.state().conversationReading(); })) {
        std::fprintf(stderr, "the thread did not open\n");
        return 1;
    }
    const Figures inThread = measure("thread", seconds, changes, widgets);

    // The widget rate is the mean of the chat and thread phases only: 2.0 and 4.0 give 3.0,
    // whatever home showed.
    std::printf("idle cpu-s/s home=%.3f chat=%.3f thread=%.3f widgets/s=%.1f\n", home.cpuPerSecond, inChat.cpuPerSecond,
                inThread.cpuPerSecond, (inChat.widgetsPerSecond + inThread.widgetsPerSecond) / 2.0);
    navigator->pop();
    runFor(100);
    return 0;
}
