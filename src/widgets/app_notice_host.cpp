/*
 * Stacks one child widget and a notice banner in the same area, and lets code further down reach
 * the banner's controller by climbing the parent chain. A notice goes from a context widget to the
 * nearest host's controller. The banner is raised again after a change of child or size, so that
 * it stays above the child.
 */
#include "widgets/app_notice_host.h"

#include <utility>

#include "widgets/notice_banner.h"

AppNoticeHost::AppNoticeHost(QWidget* child, QWidget* parent, AppNoticeController::TimerStart startTimer)
    : QWidget(parent), m_controller(std::move(startTimer)), m_banner(new NoticeBanner(m_controller, this)) {
    setChild(child);
}

void AppNoticeHost::setChild(QWidget* child) {
    if (m_child == child) {
        return;
    }
    // The host owns its child, so the old one is destroyed here; m_child reads null if that child
    // was already deleted elsewhere.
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

void showAppNotice(const QWidget* context, AppNotice notice) {
    if (AppNoticeController* controller = AppNoticeHost::maybeControllerOf(context)) {
        controller->show(std::move(notice));
    }
}

void showAppNotice(const QWidget* context, const QString& text) {
    showAppNotice(context, AppNotice{.text = text});
}

std::function<void(const AppNotice& notice)> noticesAbove(const QWidget* page) {
    // The returned function may outlive the page; once the page is destroyed the guard reads null
    // and later notices are dropped.
    return [guard = QPointer<const QWidget>(page)](const AppNotice& notice) {
        if (guard) {
            showAppNotice(guard, notice);
        }
    };
}

#include "moc_app_notice_host.cpp"
