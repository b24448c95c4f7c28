/*
 * Pins down the invented training transcript that is built from a buddy's id. The text depends on
 * the id alone: hashing and mixing produce the numbers, the builder lays them out in 40 lines, and
 * the logger sends those same lines to the debug output. Two ids are compared digit for digit with
 * reference lines, and a wider set is checked for layout and number ranges. A change to the hash,
 * the mixing or the rounding therefore shows up as different digits.
 */
#include "scenes/hatch_training_log.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace hatch_training_log_test {

// Ids from 1 to 18 digits long, so the ranges are not tested on timestamp-like ids alone.
const QStringList kIds = {"1", "1765843200123456", "1700000000000000", "999999999999999999", "42"};

// Every number of a line as a double, in order.
std::vector<double> numbersOf(const QString& line) {
    std::vector<double> numbers;
    // Takes no sign or exponent, so "~0%" yields 0 and a line with four percentages yields four
    // numbers.
    const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
    for (auto match = number.globalMatch(line); match.hasNext();) {
        numbers.push_back(match.next().captured().toDouble());
    }
    return numbers;
}

TEST(HatchTrainingLog, HashAndMixedValueMatchTheirKnownValues) {
    // One-at-a-time of "a" is 0xCA2E9442; its 30-bit finish drops the top two bits.
    EXPECT_EQ(hatch_training::textHash("a"), 0x0A2E9442U);
    EXPECT_EQ(hatch_training::textHash(""), 1U) << "an empty hash becomes 1";
    // The expected value is given to 11 decimals, and the tolerance is half a unit of the last
    // one.
    EXPECT_NEAR(hatch_training::mixedValue("abc", 1), 0.18373107606, 5e-12);
    // UTF-16 code units, not UTF-8 bytes: "é" is one unit, a chick outside the BMP a surrogate pair.
    EXPECT_EQ(hatch_training::textHash(QString(QChar(0xE9))), 1028356693U);
    // Here the two UTF-8 bytes of "é" become two separate characters, and the hash differs from
    // the one-unit value above.
    EXPECT_EQ(hatch_training::textHash(QString::fromLatin1("\xC3\xA9")), 780533999U);
    EXPECT_EQ(hatch_training::textHash(QString::fromUtf8("\xF0\x9F\x90\xA3")), 312443124U);
}

// Reference lines worked out independently (exact decimal rounding of the same double arithmetic).
TEST(HatchTrainingLog, PrintsTheReferenceTranscriptDigits) {
    struct Case {
        const char* id;
        const char* preTrain;
        const char* firstEpoch;
        const char* lastEpoch;
        const char* postTrain;
        int audience;
    };
    const Case cases[] = {
        {"1765843200123456", "  GPS 24.4% | EACS 7.6% | Sent 5.7% | all-three ~0%",
         "Epoch 1/28 - Loss: 3.384883 | hatch step 12288 samples (sim)",
         "Epoch 28/28 - Loss: 0.155574 | hatch step 344064 samples (sim)",
         "  GPS 95.2% | EACS 99.8% | Sent 88.5% | all-three 86.4%", 204},
        {"1", "  GPS 22.5% | EACS 8.8% | Sent 6.8% | all-three ~0%",
         "Epoch 1/28 - Loss: 3.396377 | hatch step 12288 samples (sim)",
         "Epoch 28/28 - Loss: 0.158932 | hatch step 344064 samples (sim)",
         "  GPS 97.8% | EACS 98.9% | Sent 87.0% | all-three 82.0%", 226},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QStringList lines = buildDiverudoRezaD3TrainingLogLines(c.id);
        ASSERT_EQ(lines.size(), hatch_training::kLineCount);
        EXPECT_EQ(lines[0], QStringLiteral("DiveRudo Reza D3 — neural hatch (buddy %1)").arg(c.id));
        EXPECT_EQ(lines[5], c.preTrain);
        EXPECT_EQ(lines[7], c.firstEpoch);
        // Epoch 1 is at index 7, so epoch 28 is at 7 + 27 = 34.
        EXPECT_EQ(lines[34], c.lastEpoch);
        EXPECT_EQ(lines[37], c.postTrain);
        // The audience is read back from the finished lines, not computed from the id, so it
        // agrees with what the transcript shows.
        EXPECT_EQ(hatch_training::audience(lines), c.audience);
    }
}

TEST(HatchTrainingLog, IsTheSameForAnIdAndKeepsItsShapeAndRangesForAnyId) {
    const QRegularExpression epoch(
        QStringLiteral("^Epoch (\\d+)/28 - Loss: (\\d+\\.\\d{6}) \\| hatch step (\\d+) "
                       "samples \\(sim\\)$"));
    for (const QString& id : kIds) {
        SCOPED_TRACE(id.toStdString());
        const QStringList lines = buildDiverudoRezaD3TrainingLogLines(id);
        EXPECT_EQ(buildDiverudoRezaD3TrainingLogLines(id), lines);
        const int audience = hatch_training::audience(lines);
        EXPECT_GE(audience, 30);
        EXPECT_LE(audience, 249);
        ASSERT_EQ(lines.size(), 40);
        for (const int empty : {3, 6, 35, 38}) {
            EXPECT_TRUE(lines[empty].isEmpty()) << "line " << empty + 1;
        }
        EXPECT_EQ(lines[39], QStringLiteral("[+] Hatch complete — buddy neural bundle linked to zarnik thread."));

        int epochs = 0;
        for (int at = 7; at < 35; ++at) {
            const auto match = epoch.match(lines[at]);
            ASSERT_TRUE(match.hasMatch()) << lines[at].toStdString();
            ++epochs;
            EXPECT_EQ(match.captured(1).toInt(), epochs);
            // The sample count is cumulative: epoch 2 shows 24576 and epoch 28 shows 28 * 12288 =
            // 344064.
            EXPECT_EQ(match.captured(3).toInt(), epochs * 12288);
            const double loss = match.captured(2).toDouble();
            // Every epoch has this lower bound, but only the first has an upper one. That the loss
            // falls from epoch to epoch is not checked here.
            EXPECT_GT(loss, 0.05);
            if (epochs == 1) {
                EXPECT_GE(loss, 3.2);
                EXPECT_LE(loss, 3.6);
            }
        }
        EXPECT_EQ(epochs, 28);
        EXPECT_TRUE(lines[34].endsWith(QStringLiteral("hatch step 344064 samples (sim)")));

        const std::vector<double> pre = numbersOf(lines[5]);
        ASSERT_EQ(pre.size(), 4U);  // GPS, EACS, Sent and the 0 of "~0%"
        EXPECT_TRUE(pre[0] >= 20.0 && pre[0] <= 28.0) << pre[0];
        EXPECT_TRUE(pre[1] >= 6.0 && pre[1] <= 11.0) << pre[1];
        EXPECT_TRUE(pre[2] >= 4.0 && pre[2] <= 8.0) << pre[2];
        const std::vector<double> post = numbersOf(lines[37]);
        ASSERT_EQ(post.size(), 4U);
        EXPECT_TRUE(post[0] >= 94.5 && post[0] <= 98.0) << post[0];
        EXPECT_TRUE(post[1] >= 98.8 && post[1] <= 100.0) << post[1];
        EXPECT_TRUE(post[2] >= 86.0 && post[2] <= 90.0) << post[2];
        EXPECT_TRUE(post[3] >= 82.0 && post[3] <= 87.0) << post[3];
    }
    EXPECT_NE(buildDiverudoRezaD3TrainingLogLines("1"), buildDiverudoRezaD3TrainingLogLines("2"));
}

// A Qt message handler is a plain function pointer and cannot carry state, so the captured lines
// have to live in a global.
QStringList g_logged;

void captureMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Messages of other types are dropped while this handler is installed, so they cannot disturb
    // the comparison.
    if (type == QtDebugMsg) {
        g_logged << message;
    }
}

TEST(HatchTrainingLog, WritesEachLineToTheDebugOutputAfterItsPrefix) {
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    logDiverudoRezaD3Training("1");
    // Restored before the comparison, so that later messages go to the earlier handler again and
    // not into the list.
    qInstallMessageHandler(previous);
    QStringList expected;
    for (const QString& line : buildDiverudoRezaD3TrainingLogLines("1")) {
        expected << "[ZoziZadivo][RezaD3] " + line;
    }
    EXPECT_EQ(g_logged, expected);
}

}  // namespace hatch_training_log_test
