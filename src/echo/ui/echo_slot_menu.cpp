/*
 * Builds a two-row menu, shows it as a bottom sheet and returns the sheet's future. A click closes
 * the route with that row's choice, which is how the choice reaches the caller.
 */
#include "echo/ui/echo_slot_menu.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "echo/echo_codex_page_rules.h"
#include "echo/ui/echo_icons.h"
#include "widgets/app_dialog.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"

namespace {

QPushButton* slotMenuRow(QWidget* menu, const QIcon& icon, const QString& label, EchoSlotMenuChoice choice) {
    auto* row = new QPushButton(icon, label, menu);
    row->setProperty("buttonRole", "text");
    row->setStyleSheet("text-align: left; padding: 14px 20px;");
    // The menu is the connection's context object, so the handler cannot run once the menu is
    // destroyed. The enum is cast to int because that is the form the caller reads back.
    QObject::connect(row, &QPushButton::clicked, menu, [menu, choice] { closeRoute(menu, static_cast<int>(choice)); });
    return row;
}

}  // namespace

QFuture<QVariant> showEchoSlotMenu(const QWidget* context) {
    auto* menu = new QWidget;
    auto* rows = new QVBoxLayout(menu);
    rows->setContentsMargins(8, 0, 8, 16);
    rows->setSpacing(0);
    rows->addWidget(
        slotMenuRow(menu, glyphIcon(echo_icons::swap()), QObject::tr("Change echo"), EchoSlotMenuChoice::changeEcho));
    rows->addWidget(slotMenuRow(menu, glyphIcon(echo_icons::personRemove()), QObject::tr("Remove from party"),
                                EchoSlotMenuChoice::removeFromParty));
    return showBottomSheet(context, menu);
}
