/*
 * Checks a PDF by running external command line tools on it and collecting what they print.
 * inspect() writes the bytes to a temporary file, passes its path to run() once for each tool, and
 * turns the font listing into records. The temporary folder is removed when inspect() returns, so
 * the report holds text and no paths to open.
 */
#include "support/pdf_tools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pdf_tools {

namespace {

constexpr int kToolLimitMs = 60000;

// pdffonts prints a header, a dashed line, then one font a line: name type [type…] encoding emb sub uni
// object generation.
std::vector<PdfFont> parseFonts(const QString& output) {
    std::vector<PdfFont> fonts;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    bool body = false;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("---"))) {
            body = true;
            continue;
        }
        if (!body) {
            continue;
        }
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 7) {
            continue;
        }
        // From the end: uni, sub, emb, encoding before the object and generation numbers.
        const qsizetype emb = fields.size() - 5;
        // Counting from the end lets the type have several words: in "F CID TrueType Identity-H
        // yes yes yes 8 0" there are 9 fields, emb is index 4, and the 2 fields from index 1 give
        // "CID TrueType".
        fonts.push_back({fields.front(), fields.mid(1, emb - 2).join(QLatin1Char(' ')), fields[emb] == "yes"});
    }
    return fonts;
}

}  // namespace

int PdfReport::pageCount() const {
    return static_cast<int>(text.output.count(QLatin1Char('\f')));
}

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A failed start, a timeout and a crash all end as -1. The kill and second wait let a tool
    // that is still running end before its output is read.
    if (!process.waitForFinished(kToolLimitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAll())};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

PdfReport inspect(const QByteArray& pdf) {
    PdfReport report;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inspected.pdf"));
    QFile file(path);
    // A short write counts as a failure too; the exit codes then stay -1, so checkPassed() is
    // false.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        report.check.output = QStringLiteral("cannot write the temporary file");
        return report;
    }
    // Closing flushes the buffered bytes, so the tools read the whole file.
    file.close();
    report.check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    report.text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                    QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    report.fontList = run(QStringLiteral("pdffonts"), {path});
    report.fonts = parseFonts(report.fontList.output);
    return report;
}

}  // namespace pdf_tools
