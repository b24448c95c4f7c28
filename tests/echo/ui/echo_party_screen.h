#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "support/echo_party_codex.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// A window for the party screens: a notice host over a navigator with a home page, a save folder with an empty
// codex store and a stand-in engine holding the party codex (see echo_party_codex).
class EchoPartyScreenTest : public ::testing::Test {
protected:
    EchoPartyScreenTest()
        : host(nullptr, nullptr,
               [](std::chrono::milliseconds, std::function<void()>) { return std::function<void()>([] {}); }) {
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(800, 600);
        home = new QLabel("home");
        navigator->push(RouteKind::Page, home, AppNavigator::Transition::None);
        host.show();
    }

    void SetUp() override {
        standin::reset();
        echo_party_codex::resetStore(folder);
        engine = echo_party_codex::engineWith(echo_party_codex::codex());
    }
    void TearDown() override { engine->destroy(); }

    // The banner's current text and whether it is an error; none without a notice.
    std::optional<std::pair<QString, bool>> notice() {
        const auto& current = host.controller().current();
        if (!current) {
            return std::nullopt;
        }
        return std::make_pair(current->message, current->error);
    }
    // The content of the top route, when it is of the type.
    template <typename T>
    T* topContent() const {
        QWidget* content = navigator->top()->content();
        if (auto* direct = qobject_cast<T*>(content)) {
            return direct;
        }
        return content != nullptr ? content->findChild<T*>() : nullptr;
    }
    // Lets queued continuations and deferred deletes run.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TempSaveFolder folder;
    std::shared_ptr<KessalEngine> engine;
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QLabel* home;
};
