/*
 * Hosts the picker view on a route and turns the route's result into a future of a persona. A pick
 * closes the route with the persona wrapped in a QVariant; leaving in another way closes it with
 * no value. The continuation in showEmojiPersonaPicker() unwraps that result, so both ends must
 * use the same type, EmojiPersonaRef.
 */
#include "persona/ui/emoji_persona_picker_page.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "base/app_palette.h"
#include "persona/ui/emoji_persona_picker_view.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"

namespace {

// Beyond this the picker's column stays centred, so four columns of tiles keep a sensible size.
constexpr int kMaxColumnWidth = 560;

}  // namespace

// The view is created without a parent and gets this page as its parent when the layout takes it
// in. Its callbacks capture the page, which is the context closeRoute() needs.
EmojiPersonaPickerPage::EmojiPersonaPickerPage(EmojiPersonaRef current, QWidget* parent)
    : QWidget(parent),
      m_view(new EmojiPersonaPickerView(
          std::move(current),
          [this](const EmojiPersonaRef& persona) { closeRoute(this, QVariant::fromValue(persona)); },
          [this] { closeRoute(this); }, true)) {
    m_view->setMaximumWidth(kMaxColumnWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->addStretch(0);
    // The view takes all the width until it reaches its maximum, and the side stretches share the
    // rest: a page 800 px wide has 768 inside its margins, so 104 stay free on either side.
    layout->addWidget(m_view, 1);
    layout->addStretch(0);
}

void EmojiPersonaPickerPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppColors::kChatPage));
}

void EmojiPersonaPickerPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        closeRoute(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

QFuture<EmojiPersonaRef> showEmojiPersonaPicker(const QWidget* context, const EmojiPersonaRef& current) {
    AppNavigator* navigator = AppNavigator::of(context);
    // Checked before the page is created, so no page is left without a navigator to take it.
    if (navigator == nullptr) {
        return QtFuture::makeReadyFuture(EmojiPersonaRef());
    }
    return navigator
        ->push(RouteKind::FullscreenDialog, new EmojiPersonaPickerPage(current), AppNavigator::Transition::Default,
               "emojiPersonaPicker")
        .then(QtFuture::Launch::Sync, [](const QVariant& picked) { return picked.value<EmojiPersonaRef>(); });
}

#include "moc_emoji_persona_picker_page.cpp"
