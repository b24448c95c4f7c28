// Built with -ffp-contract=off: every product and sum below is rounded on its own, never fused, so the printed
// digits do not depend on the platform.
#include "scenes/hatch_training_log.h"

#include <algorithm>

#include <QDebug>

#include "app/number_text.h"

namespace hatch_training {

namespace {

QString fixed(double value, int decimals) {
    return QString::fromStdString(fixedText(value, decimals));
}

constexpr std::int64_t kMixMultiplier = 0x85EBCA6B;
// Keeps the low 28 bits. kMixRange is the same number as a double, so the quotient runs from 0 to
// 1.
constexpr std::int64_t kMixMask = 0x0FFFFFFF;
constexpr double kMixRange = 268435455.0;
// Holds the quotient below 1, so a spread value does not quite reach base + span.
constexpr double kMixMax = 0.999999;

// base + span × t(k), the product rounded before the sum.
double spread(const QString& id, double base, double span, std::int64_t k) {
    const double scaled = span * mixedValue(id, k);
    const double sum = base + scaled;
    return sum;
}

}  // namespace

std::uint32_t textHash(const QString& text) {
    // Unsigned arithmetic, so overflow wraps modulo 2^32 by definition; a signed type would not
    // promise that here.
    std::uint32_t h = 0;
    for (const QChar unit : text) {
        h += unit.unicode();
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= 0x3FFFFFFFU;
    // An empty text leaves h at 0 and so gives 1.
    return h == 0 ? 1U : h;
}

double mixedValue(const QString& id, std::int64_t k) {
    // Needs 64 bits: the largest k used here, 103, gives about 2.3e11. For such k the value stays
    // below 2^56 through all the shifts, so the sign bit is not reached.
    std::int64_t x = k * kMixMultiplier;
    x ^= static_cast<std::int64_t>(textHash(id));
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The mask drops the high bits before the division, so the conversion to double is exact.
    const double value = static_cast<double>(x & kMixMask) / kMixRange;
    return std::clamp(value, 0.0, kMixMax);
}

std::vector<double> epochLosses(const QString& id) {
    // k chooses the draw: 10 for the start, 21 to 48 for the factors and 41 to 68 for the noise.
    // Changing one of these offsets changes the printed digits of every buddy.
    std::vector<double> losses{spread(id, 3.75, 0.15, 10)};
    for (int i = 1; i <= kEpochCount; ++i) {
        // Each loss keeps 86 to 90 percent of the one before and gains up to 0.012: from 3.8, a
        // factor of 0.88 and noise of 0.006 give 3.344 + 0.006 = 3.35.
        const double factor = spread(id, 0.86, 0.04, 20 + i);
        const double kept = losses.back() * factor;
        const double noise = 0.012 * mixedValue(id, 40 + i);
        const double loss = kept + noise;
        losses.push_back(loss);
    }
    return losses;
}

int audience(const QStringList& lines) {
    // The remainder is 0 to 219, moved up by 30. The hash covers the joined text, so rewording a
    // line can change the audience for the same id.
    return static_cast<int>(textHash(lines.join(QLatin1Char('|'))) % 220) + 30;
}

}  // namespace hatch_training

QStringList buildDiverudoRezaD3TrainingLogLines(const QString& id) {
    using namespace hatch_training;
    // One percentage with one decimal: base 20, span 8 and a mixed value of 0.5 give 24.0. The
    // calls use k 1 to 3 before training and 100 to 103 after it, apart from those of the losses.
    const auto pct = [&id](double base, double span, std::int64_t k) { return fixed(spread(id, base, span, k), 1); };
    QStringList lines;
    // Seven lines come before the epochs and five after, blank ones included; with 28 epochs that
    // makes kLineCount, which must be changed along with them.
    lines << QStringLiteral("DiveRudo Reza D3 — neural hatch (buddy %1)").arg(id)
          << QStringLiteral(
                 "  one net JSON: 517→512→384→256→41 | streams [0:7) GPS | [7:103) EACS | [103:517) "
                 "sentiment")
          << QStringLiteral("[wgpu] (simulated) device ready for hatch schedule") << QString()
          << QStringLiteral("PRE-TRAIN hold-out (joint rows, all streams) — n=900")
          << QStringLiteral("  GPS %1% | EACS %2% | Sent %3% | all-three ~0%")
                 .arg(pct(20, 8, 1), pct(6, 5, 2), pct(4, 4, 3))
          << QString();
    const std::vector<double> losses = epochLosses(id);
    for (int i = 1; i <= kEpochCount; ++i) {
        // losses[0] is the start and is not printed, so epoch i reads losses[i]. The sample count
        // is a running total: 12288 after epoch 1 and 344064 after epoch 28.
        lines << QStringLiteral("Epoch %1/%2 - Loss: %3 | hatch step %4 samples (sim)")
                     .arg(i)
                     .arg(kEpochCount)
                     .arg(fixed(losses[static_cast<std::size_t>(i)], 6))
                     .arg(i * kSamplesPerEpoch);
    }
    lines << QString() << QStringLiteral("POST-TRAIN hold-out (same joint eval set) — n=900")
          << QStringLiteral("  GPS %1% | EACS %2% | Sent %3% | all-three %4%")
                 .arg(pct(94.5, 3.5, 100), pct(98.8, 1.2, 101), pct(86, 4, 102), pct(82, 5, 103))
          << QString() << QStringLiteral("[+] Hatch complete — buddy neural bundle linked to zarnik thread.");
    return lines;
}

void logDiverudoRezaD3Training(const QString& id) {
    for (const QString& line : buildDiverudoRezaD3TrainingLogLines(id)) {
        // noquote keeps the debug stream from putting quotes around the line and escaping its
        // characters.
        qDebug().noquote() << QString::fromLatin1(hatch_training::kDebugPrefix) + line;
    }
}
