#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QSizeF>

#include "infer_report/pdf_kit/pdf_block.h"
#include "infer_report/pdf_kit/pdf_fonts.h"
#include "infer_report/pdf_kit/pdf_recording.h"

namespace pdf_kit {

class PdfSurface;
class TextMeasure;

struct PageSetup {
    // A4 portrait.
    QSizeF paper{595.28, 841.89};
    double margin = 36;

    double contentWidth() const { return paper.width() - 2 * margin; }
    double contentHeight() const { return paper.height() - 2 * margin; }
};

// Blocks of a document built only when its flow reaches them; called again for every render.
using BlockSource = std::function<std::vector<Block>()>;

// One flow of blocks running from page to page: measured, laid out in the content width, paginated (a block
// taller than what is left of a page goes to the next page; texts, columns and tables in the flow break between
// lines, children and rows) and painted page by page, each block dropped once placed. Usable on any one thread at
// a time.
class PdfDocument {
public:
    explicit PdfDocument(PdfFonts fonts, PageSetup setup = {});

    void add(Block block);
    // Blocks built when the flow reaches them and dropped once painted, so a long document is never held whole.
    void addSource(BlockSource source);

    // The PDF file: QPdfWriter at 72 dpi (1 unit = 1 pt), the page set-up's paper and margins, fonts embedded.
    // Throws PdfKitError when the writer fails.
    QByteArray toPdf() const;
    // The same layout painted into a recording instead of a file.
    Recording record() const;

private:
    void render(TextMeasure& measure, PdfSurface& surface) const;

    PdfFonts m_fonts;
    PageSetup m_setup;
    std::vector<BlockSource> m_sources;
};

}  // namespace pdf_kit
