/*
 * Filters a recording by kind or tag, walking the items once in painting order and returning
 * copies that stay valid when the recording goes away.
 */
#include "infer_report/pdf_kit/pdf_recording.h"

namespace pdf_kit {

QStringList Recording::runTexts() const {
    QStringList texts;
    for (const RecordedItem& item : items) {
        if (item.kind == RecordedKind::TextRun) {
            texts << item.text;
        }
    }
    return texts;
}

std::vector<RecordedItem> Recording::ofKind(RecordedKind kind) const {
    std::vector<RecordedItem> found;
    for (const RecordedItem& item : items) {
        if (item.kind == kind) {
            found.push_back(item);
        }
    }
    return found;
}

// Text runs and table rows are recorded without a tag, so a block's tag does not bring up its
// lines.
std::vector<RecordedItem> Recording::tagged(const QString& tag) const {
    std::vector<RecordedItem> found;
    for (const RecordedItem& item : items) {
        if (item.tag == tag) {
            found.push_back(item);
        }
    }
    return found;
}

}  // namespace pdf_kit
