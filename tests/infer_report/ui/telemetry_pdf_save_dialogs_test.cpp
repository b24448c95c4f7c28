/*
 * Checks that the replace question raised by the telemetry PDF services is shown on the navigator
 * and reports the user's choice. The fixture puts an AppNavigator with one home page in a real
 * window, and the services are built from that home widget. The test asks, waits for the dialog to
 * settle, clicks a button on the top route and then reads the future.
 */
#include "infer_report/ui/telemetry_pdf_save_dialogs.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/find_button.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route_observer.h"

namespace telemetry_pdf_save_dialogs_test {

// A navigator with a home page, as the telemetry page sits in the application's window.
class TelemetryPdfSaveDialogs : public ::testing::Test {
protected:
    TelemetryPdfSaveDialogs() : navigator(new AppNavigator(&observer)) {
        window.setCentralWidget(navigator);
        home = new QLabel("home");
        navigator->push(RouteKind::Page, home, AppNavigator::Transition::None);
        window.resize(600, 800);
        window.show();
    }
    void TearDown() override {
        // A test that stops at an ASSERT can leave the dialog up, so everything above the home
        // page is popped here.
        while (navigator->depth() > 1) {
            navigator->pop();
        }
        waitForAnimations(*navigator);
    }

    QPushButton* button(const QString& label) const {
        return support::findButton<QPushButton>(*navigator->top()->content(), label);
    }
    QStringList texts() const {
        QStringList found;
        for (const QLabel* label : navigator->top()->content()->findChildren<QLabel*>()) {
            found << label->text();
        }
        return found;
    }

    // Declared before the window so that it outlives the navigator, which the window owns and
    // which was given its address.
    AppRouteObserver observer;
    QMainWindow window;
    AppNavigator* navigator;
    QLabel* home = nullptr;
};

TEST_F(TelemetryPdfSaveDialogs, TheReplaceQuestionNamesTheFileAndAgreesOnlyToReplace) {
    const TelemetryPdfExportServices services = telemetryPdfScreenServices(home);
    ASSERT_TRUE(services.pickSaveFile);
    ASSERT_TRUE(services.startProcess);
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        QFuture<bool> answer = services.confirmReplace("/tmp/exports/report.pdf");
        ASSERT_TRUE(waitForAnimations(*navigator));
        EXPECT_TRUE(texts().contains("Replace file?"));
        EXPECT_TRUE(texts().contains("report.pdf already exists. Replace it?"));
        QPushButton* choice = button(replace ? "Replace" : "Cancel");
        ASSERT_NE(choice, nullptr);
        choice->click();
        // The event loop has to run for the answer to arrive, and result() is read only once a
        // result is known to exist.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 10'000));
        ASSERT_EQ(answer.resultCount(), 1);
        EXPECT_EQ(answer.result(), replace);
        ASSERT_TRUE(waitForAnimations(*navigator));
    }
}

}  // namespace telemetry_pdf_save_dialogs_test
