#include "widgets/app_notice_host.h"

#include "widgets/notice_banner.h"

AppNoticeHost::AppNoticeHost(QWidget* child, QWidget* parent, AppNoticeController::TimerStart startTimer)
    : QWidget(parent), m_controller(std::move(startTimer)), m_banner(new NoticeBanner(m_controller, this)) {
    setChild(child);
}

void AppNoticeHost::setChild(QWidget* child) {
    if (m_child == child) {
        return;
    }
    delete m_child;
    m_child = child;
    if (m_child != nullptr) {
        m_child->setParent(this);
        m_child->setGeometry(rect());
        m_child->show();
    }
    m_banner->raiseInHost();
}

AppNoticeController* AppNoticeHost::maybeControllerOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* host = qobject_cast<AppNoticeHost*>(const_cast<QWidget*>(w))) {
            return &host->controller();
        }
    }
    return nullptr;
}

void AppNoticeHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_child) {
        m_child->setGeometry(rect());
    }
    m_banner->placeIn(size());
    m_banner->raiseInHost();
}

void showAppNotice(const QWidget* context, const QString& message, const AppNoticeOptions& options) {
    if (AppNoticeController* controller = AppNoticeHost::maybeControllerOf(context)) {
        controller->show(message, options.actionLabel, options.duration, options.error, options.onAction);
    }
}
