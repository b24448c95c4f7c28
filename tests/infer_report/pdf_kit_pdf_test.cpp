/*
 * Checks what ends up in a finished PDF. The packaged fonts are tried on their own first; then
 * whole documents are turned into bytes and handed to pdf_tools, and the text, fonts and page size
 * found there are compared with what went in. Two of the fixture's tests share one sample report,
 * while the hyphen test builds a small document of its own. The exit codes of the text, font and
 * info runs are asserted before their output is used, since the output of a failed run tells
 * nothing about the document.
 */
#include <QRawFont>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "infer_report/pdf_kit/pdf_block.h"
#include "pdf_kit_test_fonts.h"
#include "support/pdf_tools.h"

using namespace pdf_kit;

namespace {

// The characters the report prints beside plain ASCII. Debian's Open Sans (1.11) has no arrows: an "→" is drawn
// from the system's fallback font, which the writer embeds as well.
const QString kReportCharacters = QString::fromUtf8("×·—…“”");

TEST(PdfKitFonts, PackagedFontsCoverTheReportCharacters) {
    for (const char* key : {"assets/fonts/OpenSans-Regular.ttf", "assets/fonts/OpenSans-Bold.ttf"}) {
        const std::optional<QByteArray> bytes = packaged_assets::read(key);
        ASSERT_TRUE(bytes.has_value()) << key;
        const QRawFont font(*bytes, 12);
        ASSERT_TRUE(font.isValid()) << key;
        // Each QChar is one UTF-16 unit. That is enough here because these characters all lie in
        // the basic plane; one beyond it would be split into two surrogates and neither half could
        // be looked up.
        for (const QChar c : kReportCharacters) {
            EXPECT_TRUE(font.supportsCharacter(c)) << key << " U+" << QString::number(c.unicode(), 16).toStdString();
        }
    }
}

TEST(PdfKitFonts, BytesThatAreNoFontAreRefused) {
    const QByteArray bold = packaged_assets::read("assets/fonts/OpenSans-Bold.ttf").value_or("");
    // One bad argument per call, once in each position, so checking only one of the two fonts
    // would not be enough to pass. In the second call the bold bytes serve as the valid regular
    // font.
    EXPECT_THROW(PdfFonts::fromBytes(QByteArray(), bold), PdfKitError);
    EXPECT_THROW(PdfFonts::fromBytes(bold, QByteArray("not a font")), PdfKitError);
}

class PdfKitFile : public ::testing::Test {
protected:
    static QByteArray sampleReport() {
        PdfDocument document(packagedPdfKitFonts());
        document.add(text("TELEMETRY REPORT", TextStyle{}.withSize(24).withBold(), {.align = HAlign::Center}));
        document.add(
            text(QString::fromUtf8("Speedup: 2.50× · drift — none… “quoted” → next"), TextStyle{}.withSize(10)));
        BoxStyle framed{.width = 340, .height = 204, .clip = true};
        framed.border(Line{QColor(0xBDBDBD), 0.5});
        document.add(box(stack({
                             positioned(circle(5, QColor(0x3B82F6)), {.left = 36, .bottom = 20}),
                             positioned(rotated(text("GPU ms", TextStyle{}.withSize(7)), -1.5707963267948966),
                                        {.left = 4, .top = 90}),
                         }),
                         framed));
        TableSpec spec;
        spec.headerRows = 1;
        spec.border = Line{};
        spec.fullWidth = true;
        spec.rows.push_back(TableRow{
            {text("Machine", TextStyle{}.withSize(8).withBold()), text("CPU ms", TextStyle{}.withSize(8).withBold())}});
        // Sixty rows run past the first page, which the checks on the page count and on the
        // repeated header depend on. The last row reads device-59 and 14.75 (59 * 0.25).
        for (int i = 0; i < 60; ++i) {
            spec.rows.push_back(TableRow{{text(QString("device-%1").arg(i), TextStyle{}.withSize(7)),
                                          text(QString::number(i * 0.25, 'f', 2), TextStyle{}.withSize(7))}});
        }
        document.add(table(spec));
        return document.toPdf();
    }
};

TEST_F(PdfKitFile, PassesTheCheckAndReadsBackItsTextsAndFonts) {
    const QByteArray pdf = sampleReport();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const pdf_tools::PdfReport report = pdf_tools::inspect(pdf);
    EXPECT_TRUE(report.checkPassed()) << report.check.output.toStdString();
    ASSERT_EQ(report.text.exitCode, 0) << report.text.output.toStdString();
    for (const char* expected : {"TELEMETRY REPORT", "Speedup: 2.50× · drift — none… “quoted” → next", "GPU ms",
                                 "device-0", "device-59", "Machine"}) {
        EXPECT_TRUE(report.text.output.contains(QString::fromUtf8(expected))) << expected;
    }
    // The header is repeated on the pages the table runs onto.
    EXPECT_GE(report.text.output.count("Machine"), 2);
    EXPECT_GE(report.pageCount(), 2);

    ASSERT_EQ(report.fontList.exitCode, 0) << report.fontList.output.toStdString();
    bool regular = false;
    bool bold = false;
    // A subset font is listed with a tag before its name, as in ABCDEF+OpenSans-Bold, so only the
    // end of the name is compared. The regular face is accepted under two names; OpenSans-Bold
    // ends with neither, so it cannot pass for the regular one.
    for (const pdf_tools::PdfFont& font : report.fonts) {
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
        regular = regular || font.name.endsWith("OpenSans");
        regular = regular || font.name.endsWith("OpenSans-Regular");
        bold = bold || font.name.endsWith("OpenSans-Bold");
    }
    EXPECT_TRUE(regular) << report.fontList.output.toStdString();
    EXPECT_TRUE(bold) << report.fontList.output.toStdString();
}

// A reader of the file sees the lines broken after the hyphens of a long name.
TEST_F(PdfKitFile, ALongHyphenatedNameBreaksAfterItsHyphens) {
    PdfDocument document(packagedPdfKitFonts());
    document.add(
        box(text(QStringLiteral("cross-device-aggregate-output-check-of-the-session")), BoxStyle{.width = 90}));
    const pdf_tools::PdfReport report = pdf_tools::inspect(document.toPdf());
    ASSERT_EQ(report.text.exitCode, 0) << report.text.output.toStdString();
    QStringList lines;
    for (const QString& line : report.text.output.split('\n')) {
        // A form feed counts as white space for trimmed(), so a line holding nothing but the end
        // of a page is dropped with the blank ones.
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('\f')) {
            lines << line.trimmed();
        }
    }
    // With a single line the loop below would have nothing to check and the test would pass
    // without any break.
    ASSERT_GT(lines.size(), 1) << report.text.output.toStdString();
    // Joined without a separator, the lines must give the name back: a break neither adds nor
    // loses a character.
    EXPECT_EQ(lines.join(QString()), "cross-device-aggregate-output-check-of-the-session");
    // The last line is left out, as it ends with the name itself and not at a break.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith('-')) << lines.join('|').toStdString();
    }
}

TEST_F(PdfKitFile, PagesAreA4) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("a4.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sampleReport());
    // Closed before the tool starts, so that no bytes are still buffered when pdfinfo opens the
    // file by its path.
    file.close();
    const pdf_tools::ToolRun info = pdf_tools::run("pdfinfo", {path});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains("pts (A4)")) << info.output.toStdString();
}

}  // namespace
