#pragma once

#include <functional>

#include <QWidget>

class AppNavigator;

// The window of a second start on a save folder whose app did not answer: the app's own dialog says the folder is
// taken. Closing the dialog closes the window; closing the window calls `closed` once.
class SecondStartWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{560, 320};

    SecondStartWindow(const QString& message, std::function<void()> closed, QWidget* parent = nullptr);
    ~SecondStartWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish();

    std::function<void()> m_closed;
    AppNavigator* m_navigator;
};

// A second start on the folder another app holds: asks that app to raise its window, and ends this one quietly
// (exit code 0) when it did; otherwise prints and shows that the folder is taken, and ends with 1 when that is
// closed. Returns at once; the answer comes in the event loop.
void handOverToRunningApp(const QString& folder);
