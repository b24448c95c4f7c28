// Every symbol the codex draws as text, and the emoji a user types, has a glyph in an installed font (the install
// script brings a symbol font, a fallback font for the wide CJK forms and the colour emoji font), so none of them
// shows as an empty box.

#include <string>
#include <vector>

#include <QFontDatabase>
#include <QRawFont>
#include <QString>

#include <gtest/gtest.h>

#include "echo/echo_trait.h"
#include "echo/echo_unlock_catalog.h"

namespace echo_glyph_fonts_test {

// Characters that only shape the one before them (variation selectors, the zero-width joiner) need no glyph.
bool needsGlyph(char32_t c) {
    return c > 0x20 && c != 0x200D && !(c >= 0xFE00 && c <= 0xFE0F);
}

class InstalledFonts {
public:
    InstalledFonts() {
        for (const QString& family : QFontDatabase::families()) {
            m_fonts.push_back(QRawFont::fromFont(QFont(family)));
        }
    }
    bool cover(char32_t c) const {
        for (const QRawFont& font : m_fonts) {
            if (font.isValid() && font.supportsCharacter(static_cast<uint>(c))) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<QRawFont> m_fonts;
};

TEST(EchoGlyphFonts, EverySkillAndTraitGlyphAndTypedEmojiHasAFont) {
    std::vector<std::string> glyphs;
    for (const EchoSkillDef& def : EchoSkillCatalog::all()) {
        glyphs.push_back(def.glyph);
    }
    for (const EchoSkillDef& def : EchoSkillCatalog::reflexCueDefs()) {
        glyphs.push_back(def.glyph);
    }
    for (const std::int64_t act : {1, 2, 3, 4}) {
        glyphs.push_back(EchoTrait{act, "", 0, 0, "scout"}.glyph());
    }
    glyphs.push_back(EchoTrait{0, "e3", 0, 0, "scout"}.glyph());
    // Typed in the chat and the swarm question.
    for (const char* typed : {"😀", "👍", "🎉", "❤️", "🤖", "🔥"}) {
        glyphs.emplace_back(typed);
    }

    const InstalledFonts fonts;
    for (const std::string& glyph : glyphs) {
        for (const char32_t c : QString::fromStdString(glyph).toStdU32String()) {
            if (needsGlyph(c)) {
                EXPECT_TRUE(fonts.cover(c)) << glyph << " (U+" << std::hex << static_cast<unsigned>(c) << ")";
            }
        }
    }
}

}  // namespace echo_glyph_fonts_test
