#pragma once

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "support/echo_party_codex.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/test_window.h"
#include "support/wait_for_animations.h"

// The save folder and the engine, declared before the window so that the pages go first.
struct EchoPartyScreenState {
    TempSaveFolder folder;
    std::shared_ptr<KessalEngine> engine;
};

// A window for the party screens with a home page, a save folder with an empty codex store and a stand-in engine
// holding the party codex (see echo_party_codex).
class EchoPartyScreenTest : public ::testing::Test, protected EchoPartyScreenState, protected TestWindow {
protected:
    EchoPartyScreenTest() : TestWindow({800, 600}, new QLabel("home")) {}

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
        return std::make_pair(current->text, current->error);
    }
    // Lets queued continuations and deferred deletes run.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};
