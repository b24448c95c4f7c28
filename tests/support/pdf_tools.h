#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the PDF tools (qpdf, pdftotext, pdffonts from scripts/install-deps) say of a produced file, so every PDF
// of the suite is checked by readers other than our own.
namespace pdf_tools {

struct ToolRun {
    // -1 when the tool could not be started or did not end in time.
    int exitCode = -1;
    QString output;
};

struct PdfFont {
    QString name;
    QString type;
    bool embedded = false;
};

struct PdfReport {
    // `qpdf --check`: exit code 0 means no errors and no warnings.
    ToolRun check;
    // `pdftotext -layout file -`: the text of all pages; pages are separated by form feeds.
    ToolRun text;
    // `pdffonts file`, parsed.
    ToolRun fontList;
    std::vector<PdfFont> fonts;

    bool checkPassed() const { return check.exitCode == 0; }
    int pageCount() const;
};

// Writes the bytes to a temporary file and runs the three tools on it (each with an argument list, no shell).
PdfReport inspect(const QByteArray& pdf);

ToolRun run(const QString& program, const QStringList& arguments);

}  // namespace pdf_tools
