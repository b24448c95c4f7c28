/*
 * Loads the report's fonts from the packaged assets and derives its text styles from one default
 * style. benchPdfTheme builds the theme through loadReportTheme once and then hands out that same
 * object.
 */
#include "infer_report/report_theme.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "app/packaged_assets.h"

namespace {

QByteArray fontAsset(const char* key) {
    std::optional<QByteArray> bytes = packaged_assets::read(QString::fromLatin1(key));
    if (!bytes || bytes->isEmpty()) {
        throw std::runtime_error(std::string("cannot read the font ") + key);
    }
    return *bytes;
}

}  // namespace

ReportTheme loadReportTheme() {
    const QByteArray regular = fontAsset("assets/fonts/OpenSans-Regular.ttf");
    const QByteArray bold = fontAsset("assets/fonts/OpenSans-Bold.ttf");
    const pdf_kit::TextStyle text;
    return ReportTheme{pdf_kit::PdfFonts::fromBytes(regular, bold), text, text.withLineSpacing(5), text.withSize(7),
                       text.withSize(8).withBold()};
}

const ReportTheme& benchPdfTheme() {
    static std::mutex mutex;
    static std::unique_ptr<const ReportTheme> theme;
    const std::lock_guard lock(mutex);
    // The lock is held through the load, so two first callers do not both parse the fonts; a throw
    // leaves the pointer null, which makes the next call load again.
    if (!theme) {
        theme = std::make_unique<const ReportTheme>(loadReportTheme());
    }
    return *theme;
}

QColor reportNoteGrey() {
    return QColor(0x61, 0x61, 0x61);
}

pdf_kit::TextStyle reportNoteStyle() {
    return pdf_kit::TextStyle{}.withSize(7).withColor(reportNoteGrey());
}
