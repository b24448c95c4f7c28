/*
 * Finds codex entries by plain substring search, with the line and the search text lower-cased by
 * the same function.
 */
#include "echo/echo_dex_search.h"

#include <string>

#include <QString>

namespace {

std::string lowerCase(const std::string& text) {
    // QString lower-cases whole characters; a byte-wise tolower would miss non-ASCII letters in
    // UTF-8.
    return QString::fromStdString(text).toLower().toStdString();
}

}  // namespace

std::string echoDexSearchLine(const EchoTrait& trait) {
    // Appended, not prefixed: GCC 12 at -O3 misreads the insert of `"#" + text` as an oversized copy.
    std::string line = "#";
    line += std::to_string(trait.dexNumber());
    for (const std::string& part :
         {trait.displayLabel(), trait.biomeLabel(), trait.roleLabel(), trait.actDisplayName()}) {
        line += ' ';
        line += part;
    }
    return lowerCase(line);
}

std::vector<EchoCodexEntry> filterDexEntries(const std::vector<EchoCodexEntry>& entries, const std::string& search) {
    if (search.empty()) {
        return entries;
    }
    const std::string needle = lowerCase(search);
    std::vector<EchoCodexEntry> kept;
    for (const EchoCodexEntry& entry : entries) {
        // A match may start anywhere and run across the space between two parts, so "#1" finds #1,
        // #10 and #12.
        if (echoDexSearchLine(entry.trait).find(needle) != std::string::npos) {
            kept.push_back(entry);
        }
    }
    return kept;
}
