#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/app_notice_controller.h"

class NoticeBanner;

// Holds the navigator (its one child) and draws the notice banner above it, so one banner serves every route,
// dialog and sheet. Widgets below it find its controller with AppNoticeHost::maybeControllerOf.
class AppNoticeHost : public QWidget {
    Q_OBJECT

public:
    explicit AppNoticeHost(QWidget* child = nullptr, QWidget* parent = nullptr,
                           AppNoticeController::TimerStart startTimer = {});

    AppNoticeController& controller() { return m_controller; }
    QWidget* child() const { return m_child; }
    void setChild(QWidget* child);

    // The controller of the nearest host above the widget (the widget itself included); null when none.
    static AppNoticeController* maybeControllerOf(const QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppNoticeController m_controller;
    QPointer<QWidget> m_child;
    NoticeBanner* m_banner;
};

// Shows a short notice through the nearest notice host; does nothing without one. Never fails.
void showAppNotice(const QWidget* context, AppNotice notice);
void showAppNotice(const QWidget* context, const QString& text);

// A screen's notice service: each notice shows above `page` while the page lives.
std::function<void(const AppNotice& notice)> noticesAbove(const QWidget* page);
