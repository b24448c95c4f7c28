/*
 * Turns font bytes into family names known to Qt's font database, and text styles into QFont
 * objects. fromBytes sends both byte arrays through one process-wide map keyed by content hash,
 * guarded by a mutex, and the resulting object holds just the two family names. font() later picks
 * one of them by the style's bold flag.
 */
#include "infer_report/pdf_kit/pdf_fonts.h"

#include <map>
#include <mutex>

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QStringList>

namespace pdf_kit {

namespace {

// Registrations by the fonts' content, so a font handed in again is not registered twice.
QString registeredFamily(const QByteArray& bytes, const char* what) {
    static std::mutex mutex;
    static std::map<QByteArray, QString> families;
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const std::lock_guard lock(mutex);
    if (const auto found = families.find(key); found != families.end()) {
        return found->second;
    }
    // Empty input takes the same path as bytes Qt rejects. Failures are not stored, so the same
    // bytes are tried again on the next call.
    const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty()) {
        throw PdfKitError(std::string("the ") + what + " font cannot be parsed");
    }
    families.emplace(key, names.front());
    return names.front();
}

}  // namespace

PdfFonts::PdfFonts(QString regularFamily, QString boldFamily)
    : m_regularFamily(std::move(regularFamily)), m_boldFamily(std::move(boldFamily)) {}

PdfFonts PdfFonts::fromBytes(const QByteArray& regular, const QByteArray& bold) {
    QString regularFamily = registeredFamily(regular, "regular");
    QString boldFamily = registeredFamily(bold, "bold");
    return PdfFonts(std::move(regularFamily), std::move(boldFamily));
}

QFont PdfFonts::font(const TextStyle& style) const {
    QFont font(style.bold ? m_boldFamily : m_regularFamily);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // QFont needs a point size above zero, so other sizes become 1.
    font.setPointSizeF(style.size > 0 ? style.size : 1);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

}  // namespace pdf_kit
