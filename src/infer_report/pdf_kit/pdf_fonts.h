#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QFont>
#include <QString>

#include "infer_report/pdf_kit/pdf_style.h"

namespace pdf_kit {

// A failure of the kit: a font that cannot be parsed, a writer that cannot produce the file.
class PdfKitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A regular and a bold TrueType font, registered with the application's font database from their bytes, so the
// PDF writer embeds them. Copies share the registration; registering is done once per pair and kept for the life
// of the process.
class PdfFonts {
public:
    // Throws PdfKitError when either font cannot be parsed.
    static PdfFonts fromBytes(const QByteArray& regular, const QByteArray& bold);

    // The font of a text style at 1 point = 1 device unit of a 72 dpi device.
    QFont font(const TextStyle& style) const;
    QString regularFamily() const { return m_regularFamily; }
    QString boldFamily() const { return m_boldFamily; }

private:
    PdfFonts(QString regularFamily, QString boldFamily);

    QString m_regularFamily;
    QString m_boldFamily;
};

}  // namespace pdf_kit
