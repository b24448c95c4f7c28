#include "echo/echo_dex_search.h"

#include <QString>

namespace {

std::string lowerCase(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

}  // namespace

std::string echoDexSearchLine(const EchoTrait& trait) {
    return lowerCase("#" + std::to_string(trait.dexNumber()) + " " + trait.displayLabel() + " " + trait.biomeLabel() +
                     " " + trait.roleLabel() + " " + trait.actDisplayName());
}

std::vector<EchoCodexEntry> filterDexEntries(const std::vector<EchoCodexEntry>& entries, const std::string& search) {
    if (search.empty()) {
        return entries;
    }
    const std::string needle = lowerCase(search);
    std::vector<EchoCodexEntry> kept;
    for (const EchoCodexEntry& entry : entries) {
        if (echoDexSearchLine(entry.trait).find(needle) != std::string::npos) {
            kept.push_back(entry);
        }
    }
    return kept;
}
