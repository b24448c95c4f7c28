/*
 * Lays out blocks with the packaged fonts and returns a recording of what was placed where, so
 * tests can check geometry without reading a PDF.
 */
#pragma once

#include <QString>

#include "app/packaged_assets.h"
#include "infer_report/pdf_kit/pdf_document.h"

// The packaged report fonts, for documents under test.
inline pdf_kit::PdfFonts packagedPdfKitFonts() {
    return pdf_kit::PdfFonts::fromBytes(packaged_assets::read("assets/fonts/OpenSans-Regular.ttf").value_or(""),
                                        packaged_assets::read("assets/fonts/OpenSans-Bold.ttf").value_or(""));
}

// The blocks are moved into the document in the given order, which is their order on the page.
inline pdf_kit::Recording recordBlocks(std::vector<pdf_kit::Block> blocks) {
    pdf_kit::PdfDocument document(packagedPdfKitFonts());
    for (pdf_kit::Block& block : blocks) {
        document.add(std::move(block));
    }
    return document.record();
}
