#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "infer_report/pdf_kit/pdf_document.h"
#include "infer_report/report_theme.h"

// The blocks laid out one below the other in a report document (the packaged fonts, A4) and recorded.
inline pdf_kit::Recording recordReportBlocks(std::vector<pdf_kit::Block> blocks) {
    pdf_kit::PdfDocument document(benchPdfTheme().fonts);
    for (pdf_kit::Block& block : blocks) {
        document.add(std::move(block));
    }
    return document.record();
}

inline pdf_kit::Recording recordReportBlock(pdf_kit::Block block) {
    std::vector<pdf_kit::Block> blocks;
    blocks.push_back(std::move(block));
    return recordReportBlocks(std::move(blocks));
}

// The whole texts of the recorded text blocks, in painting order.
inline QStringList recordedTexts(const pdf_kit::Recording& recording) {
    QStringList texts;
    for (const pdf_kit::RecordedItem& item : recording.ofKind(pdf_kit::RecordedKind::Text)) {
        texts.push_back(item.text);
    }
    return texts;
}
