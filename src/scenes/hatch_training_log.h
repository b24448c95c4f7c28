#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

// The simulated hatch training of a saved buddy: a transcript of 40 lines whose every number is derived from the
// buddy id alone, so the same id always prints the same digits on every platform. Nothing is trained.
namespace hatch_training {

inline constexpr int kLineCount = 40;
inline constexpr int kEpochCount = 28;
inline constexpr int kSamplesPerEpoch = 12288;
inline constexpr const char* kDebugPrefix = "[ZoziZadivo][RezaD3] ";

// Jenkins' one-at-a-time hash over the text's UTF-16 code units, finished to 30 bits; never 0.
std::uint32_t textHash(const QString& text);
// The id's mixed value for k, in [0, 0.999999].
double mixedValue(const QString& id, std::int64_t k);
// The losses L0..L28: the start, then one after each epoch.
std::vector<double> epochLosses(const QString& id);
// The number of observers the dialog names: 30..249, fixed for the lines.
int audience(const QStringList& lines);

}  // namespace hatch_training

// The 40 transcript lines for a buddy id.
QStringList buildDiverudoRezaD3TrainingLogLines(const QString& id);
// Writes the 40 lines to the debug output, each after hatch_training::kDebugPrefix.
void logDiverudoRezaD3Training(const QString& id);
