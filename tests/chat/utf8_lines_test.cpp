/*
 * Runs small in-memory texts through forEachLine and compares both the lines handed to the
 * callback and the returned flag. A separate table puts isUtf8 to well-formed and malformed
 * sequences.
 */
#include "chat/utf8_lines.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace utf8_lines_test {

// Both split cases depend on this size: after kChunk - 1 letters the carriage return is the last
// byte of the first block and its line feed opens the next.
constexpr int kChunk = 64 * 1024;

// Lines delivered before a failure are still returned, so a caller that cares about failure must
// pass `whole`.
QByteArrayList linesOf(const QByteArray& text, bool* whole = nullptr) {
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QByteArrayList lines;
    const bool read = utf8_lines::forEachLine(buffer, [&lines](const QByteArray& line) { lines << line; });
    if (whole != nullptr) {
        *whole = read;
    }
    return lines;
}

TEST(Utf8Lines, SplitsAtLineFeedCarriageReturnAndBoth) {
    const QByteArray wide(kChunk - 1, 'x');
    struct Case {
        const char* name;
        QByteArray text;
        QByteArrayList lines;
    };
    // In "a\n\n\r\r\nb" the breaks are \n, \n, \r and \r\n, so three empty lines lie between a and
    // b. The pair counts as one break only in the order \r\n.
    const Case cases[] = {
        {"line feeds", "a\nb\n", {"a", "b"}},
        {"last line without a break", "a\nb", {"a", "b"}},
        {"carriage return alone", "a\rb", {"a", "b"}},
        {"carriage return and line feed", "a\r\nb\r\n", {"a", "b"}},
        {"empty lines kept", "a\n\n\r\r\nb", {"a", "", "", "", "b"}},
        {"line feed then carriage return", "a\n\rb", {"a", "", "b"}},
        {"break split across two reads", wide + "\r\nb", {wide, "b"}},
        {"character split across two reads", wide + "\xC3\xA9\nb", {wide + "\xC3\xA9", "b"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool whole = false;
        EXPECT_EQ(linesOf(c.text, &whole), c.lines);
        EXPECT_TRUE(whole);
    }
}

// The flag starts as true, so the false must come from the call.
TEST(Utf8Lines, StopsAtTheFirstLineThatIsNotUtf8) {
    bool whole = true;
    EXPECT_EQ(linesOf("ok\nbad \xFF\nnever", &whole), QByteArrayList({"ok"}));
    EXPECT_FALSE(whole);
}

TEST(Utf8Lines, WellFormedUtf8Only) {
    struct Case {
        QByteArray bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x80\xA6", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xC0\x80", false},
        {"\xC1\xBF", false},
        {"\xE0\x80\x80", false},
        {"\xF0\x80\x80\x80", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"\xE2\x82", false},
        {"\xE2\x28\xA1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_lines::isUtf8(c.bytes), c.utf8) << c.bytes.toHex().toStdString();
    }
}

}  // namespace utf8_lines_test
