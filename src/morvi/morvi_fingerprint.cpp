/*
 * Derives signatures, labels and a completeness answer from the latest event of each layer in a
 * run. The scans follow the map's first-appearance order, so where several layers qualify, the
 * first to appear wins. topologyComplete() turns to the layer count in the run label only when the
 * events alone do not settle the answer.
 */
#include "morvi/morvi_fingerprint.h"

#include <limits>

#include "morvi/morvi_run_fingerprint.h"

// Slot 0 of type "A" and remote slot 1 of type "B", combined by "sum", give "0:A+1:BR|sum".
std::string morviBranchSignatureOf(const MorviEvent& layer) {
    std::string signature;
    for (const MorviBranch& branch : layer.branches()) {
        if (!signature.empty()) {
            signature += "+";
        }
        signature += std::to_string(branch.slot()) + ":" + branch.type() + (branch.remote() ? "R" : "");
    }
    return signature + "|" + layer.combine();
}

std::string morviBranchLabelOf(const MorviEvent& layer) {
    std::string label;
    for (const MorviBranch& branch : layer.branches()) {
        if (!label.empty()) {
            label += '+';
        }
        label += morviBranchName(branch);
    }
    if (!layer.combine().empty()) {
        label += " \u00B7 " + layer.combine();
    }
    return label;
}

std::string parallelBranchSignature(const MorviEventMap& latestByIdx) {
    for (const MorviEvent& event : latestByIdx) {
        if (event.layer() == "Parallel" && !event.branches().empty()) {
            return morviBranchSignatureOf(event);
        }
    }
    return {};
}

// Falls from the most telling source to the least: a layer with branches, a "Parallel" layer
// without them, the layer with index 1, then the first to appear.
std::string inferRunLabel(const MorviEventMap& latestByIdx) {
    if (latestByIdx.empty()) {
        return "network";
    }
    for (const MorviEvent& event : latestByIdx) {
        if (!event.branches().empty()) {
            return morviBranchLabelOf(event);
        }
    }
    for (const MorviEvent& event : latestByIdx) {
        if (event.layer() == "Parallel") {
            return event.layer();
        }
    }
    if (const MorviEvent* second = latestByIdx.find(1)) {
        return second->layer();
    }
    return latestByIdx.at(0).layer();
}

bool topologyComplete(const MorviEventMap& latestByIdx, std::string_view runLabel) {
    if (latestByIdx.empty()) {
        return false;
    }
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    bool parallel = false;
    for (const MorviEvent& event : latestByIdx) {
        highest = std::max(highest, event.idx());
        parallel = parallel || event.layer() == "Parallel";
    }
    // Fewer events than highest + 1, without forming highest + 1 (it overflows for INT64_MAX).
    if (highest >= 0 && latestByIdx.size() <= static_cast<std::uint64_t>(highest)) {
        // Indexes 0 and 2 alone end here: two events cannot cover 0 to 2.
        return false;
    }
    if (parallel || highest >= 2) {
        return true;
    }
    // Reached by short runs without a "Parallel" layer: indexes 0 and 1 suffice for "lpc=2" but
    // not for "lpc=3", and a label without a count gives -1, hence false.
    const std::int64_t wanted = morviLabelLayerCount(runLabel);
    return wanted >= 0 && latestByIdx.size() >= static_cast<std::uint64_t>(wanted);
}

// A hand scan for the first match of the ECMAScript pattern /lpc=\d+/ (ASCII digits, greedy).
std::int64_t morviLabelLayerCount(std::string_view runLabel) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = runLabel.find("lpc="); at != std::string_view::npos; at = runLabel.find("lpc=", at + 1)) {
        std::size_t pos = at + 4;
        if (pos >= runLabel.size() || !isDigit(runLabel[pos])) {
            // A match without digits does not end the search: "lpc=x lpc=12" gives 12.
            continue;
        }
        std::int64_t value = 0;
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        for (; pos < runLabel.size() && isDigit(runLabel[pos]); ++pos) {
            const int digit = runLabel[pos] - '0';
            // Tested before multiplying, so value * 10 + digit cannot overflow. A number too large
            // returns -1, as if there were no count, and later matches are not tried.
            if (value > (kMax - digit) / 10) {
                return -1;
            }
            value = value * 10 + digit;
        }
        return value;
    }
    return -1;
}
