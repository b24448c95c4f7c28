/*
 * Runs a list of block sources through one page flow, either into PDF bytes or into a recording.
 * Both paths measure text on a QPdfWriter set up the same way, so the recording breaks lines and
 * pages where the file does. The sources are called afresh on every render, in the order they were
 * added.
 */
#include "infer_report/pdf_kit/pdf_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "infer_report/pdf_kit/pdf_flow.h"
#include "infer_report/pdf_kit/pdf_painter_surface.h"
#include "infer_report/pdf_kit/pdf_recording_surface.h"

namespace pdf_kit {

namespace {

// The writer at 1 unit = 1 pt with the page set-up; also the device text is measured on.
void setUp(QPdfWriter& writer, const PageSetup& setup) {
    writer.setResolution(72);
    writer.setCreator(QString());
    // A4 by its id, so readers see the standard size (the writer keeps whole points: 595 x 842).
    const QPageSize a4(QPageSize::A4);
    // The first lookup matches loosely, so 595.28 x 841.89 is recognised as A4; other paper keeps
    // its exact size instead of snapping to a nearby standard one.
    const QPageSize size = QPageSize(setup.paper, QPageSize::Point).id() == QPageSize::A4
                               ? a4
                               : QPageSize(setup.paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    const QMarginsF margins(setup.margin, setup.margin, setup.margin, setup.margin);
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Point));
}

}  // namespace

PdfDocument::PdfDocument(PdfFonts fonts, PageSetup setup) : m_fonts(std::move(fonts)), m_setup(setup) {}

void PdfDocument::add(Block block) {
    // The lambda returns a copy and keeps its own block, since a later render calls it again.
    m_sources.push_back([block = std::move(block)] { return std::vector<Block>{block}; });
}

void PdfDocument::addSource(BlockSource source) {
    m_sources.push_back(std::move(source));
}

void PdfDocument::render(TextMeasure& measure, PdfSurface& surface) const {
    PdfFlow flow(m_setup, measure, surface);
    for (const BlockSource& source : m_sources) {
        for (const Block& block : source()) {
            flow.add(block);
        }
    }
    // Blocks kept with what follows may still be waiting after the last source; without this call
    // they would not be painted.
    flow.finish();
}

QByteArray PdfDocument::toPdf() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        throw PdfKitError("the PDF buffer cannot be opened");
    }
    {
        // The inner scope destroys the writer before the buffer is closed and the bytes are
        // returned.
        QPdfWriter writer(&buffer);
        setUp(writer, m_setup);
        TextMeasure measure(m_fonts, &writer);
        PdfPainterSurface surface(writer, m_fonts, m_setup.margin);
        render(measure, surface);
        if (!surface.finish()) {
            throw PdfKitError("the PDF writer failed");
        }
    }
    buffer.close();
    return bytes;
}

Recording PdfDocument::record() const {
    // The writer serves just as the device to measure on; what it may write to this buffer is not
    // read.
    QBuffer unused;
    unused.open(QIODevice::WriteOnly);
    QPdfWriter writer(&unused);
    setUp(writer, m_setup);
    TextMeasure measure(m_fonts, &writer);
    PdfRecordingSurface surface;
    render(measure, surface);
    return surface.take();
}

}  // namespace pdf_kit
