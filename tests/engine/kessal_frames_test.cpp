/*
 * Checks the way of a frame from the engine to an image: readFrame() asks for the size, has the
 * engine write the pixels into a byte array, and uploadFrame() wraps that array in a QImage. The
 * fake library supplies the size and the count of bytes written and fills the buffer with a known
 * pattern. Image and frame share the bytes, so a loop that keeps its buffers may write only into
 * those that no image holds. Ticks, resizing and the statistics are checked on the same engine.
 */
#include "engine/kessal_engine.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "fake_library.h"

namespace {

// Held in 64 bits, so that it stays positive in a table that also has negative values.
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

// The bytes the fake is expected to write: byte i is framePattern(i), so a copy that is shifted or
// cut short differs.
QByteArray patternBytes(qsizetype count) {
    QByteArray bytes(count, '\0');
    for (qsizetype i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(FakeLibrary::framePattern(static_cast<std::size_t>(i)));
    }
    return bytes;
}

class KessalFramesTest : public testing::Test {
protected:
    std::optional<KessalFrame> readFrame(std::int64_t width, std::int64_t height,
                                         std::optional<std::int64_t> written = std::nullopt) {
        fake.setInt("KessalFrameWidth", width);
        fake.setInt("KessalFrameHeight", height);
        // A count set here is not taken back by a later call without one. In the table below, the
        // rows after the last count are refused before the read, so it cannot affect them.
        if (written) {
            fake.setInt("KessalReadFrame", *written);
        }
        return engine->readFrame();
    }

    FakeLibrary fake;
    // Needs the fake, and members are initialised in the order of their declaration, so it has to
    // stay below it.
    std::shared_ptr<KessalEngine> engine = KessalEngine::fromHandle(fake.library(), 4);
};

struct RefusedCase {
    std::int64_t width;
    std::int64_t height;
    std::optional<std::int64_t> written;  // unset: the fake writes what it is asked for
    bool reads;                           // whether KessalReadFrame is called at all
};

TEST_F(KessalFramesTest, ReadFrameGivesNoneForEmptyShortLongAndOversizedFrames) {
    // A frame counts only if the engine wrote exactly width × height × 4 bytes, 1228800 for 640 x
    // 480; one byte less or more gives none. Sizes past the limit are refused before any read:
    // 2049 x 2048 is one column too many, as the next test reads 2048 x 2048. The largest width
    // and height multiplied would wrap to 1 in 32 bits and look like a tiny frame.
    const std::vector<RefusedCase> cases = {
        {0, 600, std::nullopt, false},
        {640, 0, std::nullopt, false},
        {640, 480, 0, true},
        {640, 480, 640 * 480 * 4 - 1, true},
        {640, 480, 640 * 480 * 4 + 1, true},
        {640, 480, -1, true},
        {2049, 2048, std::nullopt, false},
        {4096, 4096, std::nullopt, false},
        {32768, 32768, std::nullopt, false},  // × 4 wraps to 0 in 32 bits
        {65536, 65536, std::nullopt, false},  // width × height wraps to 0 in 32 bits
        {kUint32Max, kUint32Max, std::nullopt, false},
        {kUint32Max, 1, std::nullopt, false},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The count runs on through all rows, so each row compares with its own start.
        const int readsBefore = fake.callCount("KessalReadFrame");
        EXPECT_EQ(readFrame(c.width, c.height, c.written), std::nullopt);
        EXPECT_EQ(fake.callCount("KessalReadFrame") - readsBefore, c.reads ? 1 : 0);
    }
}

TEST_F(KessalFramesTest, ReadFrameKeepsExactlyTheBytesTheEngineWrote) {
    const auto frame = readFrame(640, 480);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 480);
    EXPECT_EQ(frame->bytes, patternBytes(640 * 480 * 4));
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"KessalFrameWidth(4)", "KessalFrameHeight(4)",
                                                      "KessalReadFrame(4, <ptr>, 1228800)"}));

    // The largest size read here: 4194304 pixels, or 16777216 bytes.
    const auto largest = readFrame(2048, 2048);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->bytes.size(), 2048 * 2048 * 4);
}

TEST_F(KessalFramesTest, ReadFrameRaisesWhenTheReadRaises) {
    fake.setThrows("KessalReadFrame");
    // An error from the call itself passes through and is not turned into an empty result.
    EXPECT_THROW(readFrame(320, 200), FakeCallError);
}

TEST_F(KessalFramesTest, TickResizeAndStatisticsForwardTheirValues) {
    fake.setDouble("KessalGetFPS", 59.5);
    fake.setInt("KessalGetBodyCount", 12);
    fake.setInt("KessalGetMorviEventCount", 300);
    // The recorded 0.016666666666666666 has the digits of a double; a step narrowed to float on
    // the way would print differently.
    engine->tick(1.0 / 60);
    engine->resize(1920, 1080);
    EXPECT_EQ(engine->fps(), 59.5);
    EXPECT_EQ(engine->bodyCount(), 12);
    EXPECT_EQ(engine->morviEventCount(), 300);
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{"KessalTick(4, 0.016666666666666666)", "KessalResize(4, 1920, 1080)",
                                        "KessalGetFPS(4)", "KessalGetBodyCount(4)", "KessalGetMorviEventCount(4)"}));
}

TEST_F(KessalFramesTest, UploadSharesTheFrameBytesAndOutlivesTheFrame) {
    auto frame = readFrame(3, 2);
    ASSERT_TRUE(frame);
    QImage image = uploadFrame(*frame);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(image.bytesPerLine(), 12);
    // The same address means that no pixel was copied. constBits() is needed, since bits() would
    // detach the image and give it a copy.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(frame->bytes.constData()));

    const QByteArray expected = patternBytes(3 * 2 * 4);
    frame.reset();  // the image keeps the bytes alive
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Rows follow each other without padding: the pixel x = 2, y = 1 starts at (1 * 3 + 2)
            // * 4 = 20, and its bytes 20 to 23 are red, green, blue and alpha.
            const int at = (y * 3 + x) * 4;
            const auto channel = [&](int offset) { return static_cast<std::uint8_t>(expected[at + offset]); };
            EXPECT_EQ(image.pixelColor(x, y), QColor(channel(0), channel(1), channel(2), channel(3))) << x << "," << y;
        }
    }
}

// A loop that reads into kept bytes writes each frame into the bytes of a frame nothing shows any more, never into
// the bytes of an image still shown; a frame of another size gets bytes of its own.
TEST_F(KessalFramesTest, FramesReadIntoKeptBytesReuseOnlyTheBytesNoImageHolds) {
    fake.setInt("KessalFrameWidth", 4);
    fake.setInt("KessalFrameHeight", 2);
    KessalFrameBytes bytes;
    // The frame ends with each call, so afterwards only the image and the kept bytes refer to the
    // pixels. A frame that lived on would prevent the reuse checked below.
    const auto show = [&] {
        const std::optional<KessalFrame> frame = engine->readFrame(&bytes);
        EXPECT_TRUE(frame);
        EXPECT_EQ(frame->bytes, patternBytes(4 * 2 * 4));
        return uploadFrame(*frame);
    };
    QImage shown = show();
    const uchar* first = shown.constBits();
    QImage next = show();
    const uchar* second = next.constBits();
    EXPECT_NE(second, first) << "the first frame is still shown";
    shown = next;  // the surface lets go of the first frame
    // During this read both images still hold the second frame, as the assignment comes after the
    // call, so only the first buffer is free.
    next = show();
    EXPECT_EQ(next.constBits(), first);
    shown = next;
    next = show();
    EXPECT_EQ(next.constBits(), second);

    // 3 x 2 needs 24 bytes where the kept buffers have 32, so neither of them fits.
    fake.setInt("KessalFrameWidth", 3);
    const std::optional<KessalFrame> other = engine->readFrame(&bytes);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->bytes.size(), 3 * 2 * 4);
    EXPECT_NE(reinterpret_cast<const uchar*>(other->bytes.constData()), first);
    EXPECT_NE(reinterpret_cast<const uchar*>(other->bytes.constData()), second);
}

TEST(UploadFrameTest, MalformedFramesGiveANullImage) {
    // An empty or negative side, then one byte less and one more than the 16 that 2 x 2 needs. In
    // the last row width × 4 is 8589934588, which wraps to -4 in 32 bits, so the check has to be
    // made in a wider type.
    const std::vector<KessalFrame> cases = {
        {0, 2, QByteArray()},
        {2, -1, QByteArray(8, '\0')},
        {2, 2, QByteArray(15, '\0')},
        {2, 2, QByteArray(17, '\0')},
        {std::numeric_limits<int>::max(), 1, QByteArray(16, '\0')},
    };
    for (const KessalFrame& frame : cases) {
        SCOPED_TRACE(testing::Message() << frame.width << " x " << frame.height << ", " << frame.bytes.size());
        EXPECT_TRUE(uploadFrame(frame).isNull());
    }
}

}  // namespace
