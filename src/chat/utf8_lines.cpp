/*
 * Reads a device in chunks and hands its lines to a callback, stopping at the first line that is
 * not valid UTF-8. Bytes gather in a pending buffer until a line break or the end of input, and
 * isUtf8 then checks the whole line, so a character split between two chunks is already joined. A
 * false result can follow lines that were already delivered.
 */
#include "chat/utf8_lines.h"

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// The length of the sequence a lead byte starts, with the bounds of its second byte; 0 for a bad lead.
int sequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a lower second byte would be overlong; after 0xED a higher one would encode a
        // surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // The same for four bytes: 0xF0 excludes overlong forms, and 0xF4 excludes values above
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        return 4;
    }
    return 0;
}

}  // namespace

namespace utf8_lines {

bool isUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        unsigned char low = 0;
        unsigned char high = 0;
        const int length = sequenceLength(p[i], low, high);
        // The length test must come before p[i + 1] is read, as it rejects a sequence cut off at
        // the end.
        if (length == 0 || i + length > size || p[i + 1] < low || p[i + 1] > high) {
            return false;
        }
        for (int k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

bool forEachLine(QIODevice& in, const std::function<void(const QByteArray& line)>& line) {
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    QByteArray pending;
    // Lives outside the read loop so that a CR at the end of one chunk still pairs with an LF at
    // the start of the next.
    bool afterCarriageReturn = false;
    const auto emitPending = [&]() {
        if (!isUtf8(pending)) {
            return false;
        }
        // The callback gets a reference to the buffer that is cleared next, so it must copy a line
        // it wants to keep.
        line(pending);
        pending.clear();
        return true;
    };
    for (;;) {
        const qint64 got = in.read(chunk.data(), kChunkBytes);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        const char* data = chunk.constData();
        qsizetype start = 0;
        for (qsizetype i = 0; i < got; ++i) {
            const char c = data[i];
            // This LF completes a CR LF pair whose line went out at the CR. "a\r\n\r\nb" thus
            // gives "a", an empty line and "b".
            if (c == '\n' && afterCarriageReturn) {
                afterCarriageReturn = false;
                start = i + 1;
                continue;
            }
            afterCarriageReturn = c == '\r';
            if (c != '\n' && c != '\r') {
                continue;
            }
            pending.append(data + start, i - start);
            start = i + 1;
            if (!emitPending()) {
                return false;
            }
        }
        pending.append(data + start, got - start);
    }
    // A last line without a break is still delivered, while input that ends in a break adds no
    // extra empty line.
    return pending.isEmpty() || emitPending();
}

}  // namespace utf8_lines
