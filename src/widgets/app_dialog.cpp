/*
 * Builds a dialog as a plain card widget and hands it to the navigator above the context widget,
 * which places it, shades what lies behind it and holds the route's result. A press on an action
 * button, or Escape on a dismissible card, goes through closeRoute, which finds the navigator
 * again from the card and pops the card's route. That pop completes the future that showAppDialog
 * returned, so the card keeps no result of its own.
 */
#include "widgets/app_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/app_navigator.h"
#include "widgets/app_theme.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kDialogMinWidth = 300;
constexpr int kDialogMaxWidth = 520;

// A dialog card: title, message, optional body and a row of action buttons.
class AppDialogCard : public QWidget {
public:
    AppDialogCard(const AppDialogRequest& request, QWidget* body) : m_dismissible(request.dismissible) {
        setObjectName("appDialog");
        setFocusPolicy(Qt::StrongFocus);
        setMinimumWidth(kDialogMinWidth);
        setMaximumWidth(kDialogMaxWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(12);
        if (!request.title.isEmpty()) {
            auto* title = new QLabel(request.title, this);
            title->setObjectName("appDialogTitle");
            // Plain text, so that markup characters in a caller's title are shown as typed and not
            // read as rich text.
            title->setTextFormat(Qt::PlainText);
            title->setWordWrap(true);
            title->setStyleSheet(AppFonts::kBold20.css() + " background: transparent;");
            column->addWidget(title);
        }
        if (!request.message.isEmpty()) {
            auto* message = new QLabel(request.message, this);
            message->setObjectName("appDialogMessage");
            message->setTextFormat(Qt::PlainText);
            message->setWordWrap(true);
            message->setStyleSheet(QString("color: %1; %2 background: transparent;")
                                       .arg(AppTheme::scheme().onSurfaceVariant.name(), AppFonts::kRegular14.css()));
            column->addWidget(message);
        }
        if (body != nullptr) {
            column->addWidget(body);
        }
        if (!request.actions.empty()) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addStretch(1);
            for (const AppDialogAction& action : request.actions) {
                auto* button = new QPushButton(action.label, this);
                button->setProperty("buttonRole", action.primary ? "filled" : "text");
                if (action.destructive) {
                    button->setProperty("destructive", true);
                }
                button->setCursor(Qt::PointingHandCursor);
                // Copied for the lambda, since the request belongs to the caller and may be gone
                // when the button is clicked.
                const QVariant value = action.value;
                QObject::connect(button, &QPushButton::clicked, this, [this, value] { closeRoute(this, value); });
                row->addWidget(button);
                if (action.primary) {
                    button->setDefault(true);
                }
            }
            column->addSpacing(4);
            column->addLayout(row);
        }
    }

    bool hasHeightForWidth() const override { return true; }
    // Wrapped labels need more height in less width. AppNavigator::place asks for the height after
    // it has limited the width.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::scheme().outlineVariant, 1.0));
        painter.setBrush(AppTheme::scheme().surfaceContainerHigh);
        // Inset by half the pen width so that the whole border stays inside the widget: a card 300
        // wide is outlined from 0.5 to 299.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kDialog, AppRadii::kDialog);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && m_dismissible) {
            closeRoute(this);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    bool m_dismissible;
};

}  // namespace

QFuture<QVariant> showAppDialog(const QWidget* context, const AppDialogRequest& request, QWidget* body) {
    AppNavigator* navigator = AppNavigator::of(context);
    if (navigator == nullptr) {
        // The body is taken over even when no dialog can be shown, so it is deleted here.
        delete body;
        return QtFuture::makeReadyFuture(QVariant());
    }
    auto* card = new AppDialogCard(request, body);
    // The scrim reads this property when it is pressed, so a press beside the card follows the
    // same rule as Escape.
    card->setProperty(AppNavigator::kRouteDismissible, request.dismissible);
    return navigator->push(RouteKind::Dialog, card, AppNavigator::Transition::Default, "dialog");
}

bool closeRoute(const QWidget* widget, const QVariant& value) {
    AppNavigator* navigator = AppNavigator::of(widget);
    // Routes lying above the widget's own are popped first, without a value. The bottom route
    // can't be popped, so a widget in it gives false as well.
    return navigator != nullptr && navigator->popRouteOf(widget, value);
}
