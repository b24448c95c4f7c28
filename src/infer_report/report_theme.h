#pragma once

#include <QColor>

#include "infer_report/pdf_kit/pdf_fonts.h"
#include "infer_report/pdf_kit/pdf_style.h"

// The look of the telemetry report: its two fonts and the text styles every builder shares.
struct ReportTheme {
    pdf_kit::PdfFonts fonts;
    // The regular font at 12 pt in black; texts without a style of their own use it.
    pdf_kit::TextStyle text;
    // The default text with 5 pt between lines.
    pdf_kit::TextStyle bullet;
    // Table cells (7 pt) and table headers (bold 8 pt).
    pdf_kit::TextStyle cell;
    pdf_kit::TextStyle header;
};

// The theme over the packaged fonts "assets/fonts/OpenSans-Regular.ttf" and "-Bold.ttf", read and parsed now.
// Throws std::runtime_error (pdf_kit::PdfKitError for a font that does not parse) naming what failed.
ReportTheme loadReportTheme();
// The theme of loadReportTheme, loaded on the first call and kept for the life of the process (any thread may
// call it); a failed load throws and is tried again on the next call.
const ReportTheme& benchPdfTheme();

// Notes and captions under charts and tables: #616161 at 7 pt.
pdf_kit::TextStyle reportNoteStyle();
QColor reportNoteGrey();
