/*
 * Checks that repeated failures don't flood the log, by catching Qt's warnings in a list and
 * comparing their texts and order. The fixture swaps in its own message handler for each test and
 * puts the old one back.
 */
#include "engine/edge_failure_log.h"

#include <stdexcept>

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "base/kessal_error.h"

namespace {

// A Qt message handler is a plain function without a context argument, so it reaches the running
// test's list through this pointer.
QStringList* g_warnings = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && g_warnings != nullptr) {
        g_warnings->push_back(message);
    }
}

class EdgeFailureLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_warnings = &m_warnings;
        m_previous = qInstallMessageHandler(captureWarning);
    }
    void TearDown() override {
        // The handler is restored before the pointer is cleared and the list goes away.
        qInstallMessageHandler(m_previous);
        g_warnings = nullptr;
    }

    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(EdgeFailureLogTest, WarnsOncePerEdgeAndKindUntilTheEdgeGoesWell) {
    EdgeFailureLog log;
    const KessalDecodeError decode("reply is not UTF-8");
    const std::out_of_range range("row 3");
    for (int poll = 0; poll < 20; ++poll) {
        log.failed("World: echo poll skipped", decode);
    }
    // Same edge and exception type with another text stays silent.
    log.failed("World: echo poll skipped", KessalDecodeError("another text, the same kind"));
    log.failed("World: echo poll skipped", range);
    log.failed("World: tower poll skipped", decode);
    log.succeeded("World: tower poll skipped");
    // Success on the tower edge must not re-arm the echo edge.
    log.failed("World: echo poll skipped", range);
    EXPECT_EQ(m_warnings,
              (QStringList{"World: echo poll skipped: reply is not UTF-8", "World: echo poll skipped: row 3",
                           "World: tower poll skipped: reply is not UTF-8"}));

    log.succeeded("World: echo poll skipped");
    log.failed("World: echo poll skipped", range);
    log.failed("World: tower poll skipped", decode);
    // Three earlier warnings plus two after the successes; asserted because indexes 3 and 4
    // follow.
    ASSERT_EQ(m_warnings.size(), 5);
    EXPECT_EQ(m_warnings[3], "World: echo poll skipped: row 3");
    EXPECT_EQ(m_warnings[4], "World: tower poll skipped: reply is not UTF-8");
}

}  // namespace
