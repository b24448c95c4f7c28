#pragma once

#include <vector>

#include <QByteArray>
#include <QSizeF>

#include "infer_report/pdf_kit/pdf_block.h"
#include "infer_report/pdf_kit/pdf_fonts.h"
#include "infer_report/pdf_kit/pdf_recording.h"

namespace pdf_kit {

struct PageSetup {
    // A4 portrait.
    QSizeF paper{595.28, 841.89};
    double margin = 36;

    double contentWidth() const { return paper.width() - 2 * margin; }
    double contentHeight() const { return paper.height() - 2 * margin; }
};

// One flow of blocks running from page to page: measured, laid out in the content width, paginated (a block
// taller than what is left of a page goes to the next page; texts, columns and tables in the flow break between
// lines, children and rows) and painted. Usable on any one thread at a time.
class PdfDocument {
public:
    explicit PdfDocument(PdfFonts fonts, PageSetup setup = {});

    void add(Block block);

    // The PDF file: QPdfWriter at 72 dpi (1 unit = 1 pt), the page set-up's paper and margins, fonts embedded.
    // Throws PdfKitError when the writer fails.
    QByteArray toPdf() const;
    // The same layout painted into a recording instead of a file.
    Recording record() const;

    const PageSetup& pageSetup() const { return m_setup; }

private:
    PdfFonts m_fonts;
    PageSetup m_setup;
    std::vector<Block> m_flow;
};

}  // namespace pdf_kit
