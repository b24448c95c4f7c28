#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"

// One persona of the packaged emoji index. Personas have no equality: every persona of a run comes from the one
// cached catalog, so two are the same only when they are the same object (compare the pointers).
struct EmojiPersona {
    int id = 0;  // position in the index plus 1
    QString name;
    QString file;
    QString sysPrompt;

    // "assets/emoji/" + file, unchecked.
    QString assetPath() const;
    // {"emoji_id", "emoji_name", "emoji_file"} in that order.
    KessalJson toMeta() const;
};

using EmojiPersonaRef = std::shared_ptr<const EmojiPersona>;
using EmojiPersonaList = std::vector<EmojiPersonaRef>;

namespace emoji_persona {
// The persona a meta names: the first with the integer "emoji_id", else the first whose file equals the text
// "emoji_file"; null for a null or non-object meta and when nothing matches.
EmojiPersonaRef fromMeta(const KessalJson* meta, const EmojiPersonaList& personas);
inline EmojiPersonaRef fromMeta(const KessalJson& meta, const EmojiPersonaList& personas) {
    return fromMeta(&meta, personas);
}
}  // namespace emoji_persona

// The persona catalog read once per run from "assets/emoji/emoji_index.json". Any failure gives an empty catalog
// for the rest of the run.
class EmojiCatalog {
public:
    EmojiCatalog() = delete;

    // The same list object on every call after the first.
    static const EmojiPersonaList& load();
    // Test hook: forget the cached list, so the next load reads the index again.
    static void resetForTesting();
};
