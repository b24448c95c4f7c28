/*
 * Checks isSafeFileName with names it must accept or refuse, then at the edges of UTF-16 and
 * length.
 */
#include "app/safe_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFileName, OneNameInsideAFolderIsAccepted) {
    for (const char* name : {"dev_tools.json", ".write_probe", "thread-42", "a b.c", "élan.json"}) {
        EXPECT_TRUE(isSafeFileName(name)) << name;
    }
}

TEST(SafeFileName, AnythingThatLeavesTheFolderOrBreaksOnWindowsIsRefused) {
    for (const char* name : {"", ".", "..", "a/b", "../x", "a\\b", "C:x", "a*b", "a?b", "a|b", "a\"b", "a<b", "a>b",
                             "tab\tname", "dot.", "space ", "/abs"}) {
        EXPECT_FALSE(isSafeFileName(name)) << name;
    }
    // Halves of one surrogate pair: only high followed by low forms a character, so a lone half or
    // the reversed order is refused.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    EXPECT_FALSE(isSafeFileName(QString("caf") + high));
    EXPECT_FALSE(isSafeFileName(QString(low) + "x"));
    EXPECT_FALSE(isSafeFileName(QString(low) + high));
    EXPECT_TRUE(isSafeFileName(QString("smile") + high + low));
    // 256 fails and 255 passes; for x, UTF-16 units and UTF-8 bytes count alike.
    EXPECT_FALSE(isSafeFileName(QString(256, 'x')));
    EXPECT_TRUE(isSafeFileName(QString(255, 'x')));
}

}  // namespace
