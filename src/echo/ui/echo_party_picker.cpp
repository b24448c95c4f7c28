/*
 * Covers the two steps of putting a codex trait into a party slot: picking the trait in a bottom
 * sheet, and assigning it, either straight to a known slot or through the assign sheet. The
 * outcome reaches the caller through callbacks; the futures carry no value, and where no sheet
 * opens they are already complete.
 */
#include "echo/ui/echo_party_picker.h"

#include <exception>
#include <utility>

#include <QDebug>
#include <QPointer>

#include "echo/echo_party_slots.h"
#include "echo/ui/echo_assign_sheet.h"
#include "echo/ui/echo_trait_picker_sheet.h"
#include "engine/kessal_engine.h"
#include "widgets/app_dialog.h"
#include "widgets/app_notice_host.h"
#include "widgets/bottom_sheet.h"
#include "widgets/widget_mounted.h"

QFuture<void> showEchoCodexTraitPicker(QWidget* context, std::vector<EchoCodexEntry> entries,
                                       std::function<void(const EchoTrait&)> onPick, QString title) {
    if (entries.empty()) {
        if (widgetMounted(context)) {
            showAppNotice(context, "Codex is empty — magnet wild echoes first");
        }
        return QtFuture::makeReadyFuture();
    }
    auto* sheet = new EchoTraitPickerSheet(entries, title);
    QObject::connect(sheet, &EchoTraitPickerSheet::picked, sheet,
                     [sheet, onPick = std::move(onPick)](const EchoTrait& trait) {
                         // The trait outlives the row that reported it.
                         const EchoTrait picked = trait;
                         // The sheet is closed before onPick runs, and when closeRoute reports
                         // false the tap picks nothing.
                         if (!closeRoute(sheet)) {
                             return;
                         }
                         if (onPick) {
                             onPick(picked);
                         }
                     });
    BottomSheetOptions options;
    options.fullHeight = true;
    options.draggableExtent = BottomSheetExtent{0.35, 0.55, 0.9};
    return QFuture<void>(showBottomSheet(context, sheet, options));
}

QFuture<void> openEchoTraitAssignFlow(QWidget* context, std::shared_ptr<KessalEngine> engine, EchoTrait trait,
                                      std::function<void()> onDone, EchoPoll poll,
                                      std::optional<std::int32_t> fixedSlotIdx) {
    // This tests whether an index was given, not its value, so slot 0 counts as a fixed slot.
    if (!fixedSlotIdx) {
        return showEchoAssignSheet(context, std::move(engine), std::move(trait), false, std::move(onDone),
                                   std::move(poll));
    }
    bool assigned = false;
    try {
        // A refusal and an exception end alike, with `assigned` false and the same notice; only
        // the exception is logged. The engine is dereferenced here, so it must not be null when a
        // slot is fixed.
        assigned = echoAssignTraitToSlot(*engine, *fixedSlotIdx, trait);
    } catch (const std::exception& error) {
        qWarning() << "Echo party: assigning to slot" << *fixedSlotIdx << "failed:" << error.what();
    }
    if (assigned) {
        // onDone runs even if the context is gone by now; only the notice needs a mounted widget.
        if (onDone) {
            onDone();
        }
    } else if (widgetMounted(context)) {
        showAppNotice(context, AppNotice{.text = "Could not assign to that slot", .error = true});
    }
    return QtFuture::makeReadyFuture();
}
