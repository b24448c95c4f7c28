#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A recorded run for the feed's benchmarks: layers 0..layers-1 in cells of four stacked layers on a grid five
// cells wide and five deep (rows grow with the run), a Parallel layer with a local and a remote branch every 100
// layers, each layer linking to the next. `pass` shifts the times and sequence numbers, as a network's next
// forward pass does.
inline std::vector<std::string> morviBenchLayerLines(int layers, std::int64_t pass = 0) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(layers));
    const auto coords = [](int cell, int l) {
        return R"("z":)" + std::to_string(cell / 25) + R"(,"y":)" + std::to_string(cell / 5 % 5) + R"(,"x":)" +
               std::to_string(cell % 5) + R"(,"l":)" + std::to_string(l);
    };
    const std::int64_t base = pass * layers;
    for (int idx = 0; idx < layers; ++idx) {
        const int cell = idx / 4;
        const std::int64_t t0 = (base + idx) * 1000;
        std::string line = R"({"v":"morvi1","seq":)" + std::to_string(base + idx + 1) + R"(,"phase":"fwd","idx":)" +
                           std::to_string(idx) + "," + coords(cell, idx % 4) + R"(,"dtype":1,"shape":[1,64],)" +
                           R"("connections":64,"t0_ns":)" + std::to_string(t0) + R"(,"t1_ns":)" +
                           std::to_string(t0 + 800);
        if (idx % 100 == 50) {
            line += R"(,"layer":"Parallel","combine":"add","branches":[{"type":"Dense","slot":0},)"
                    R"({"type":"MultiHeadAttention","slot":1,"remote":true,"tz":1,"ty":0,"tx":1,"tl":0}])";
        } else {
            line += R"(,"layer":")" + std::string(idx % 3 == 0 ? "Dense" : idx % 3 == 1 ? "LSTM" : "SwiGLU") + "\"";
        }
        if (idx + 1 < layers) {
            line += R"(,"links":[{)" + coords((idx + 1) / 4, (idx + 1) % 4) + "}]";
        }
        lines.push_back(line + "}");
    }
    return lines;
}

// The labelled sweep that begins a run.
inline std::string morviBenchSweep() {
    return R"({"v":"morvi1","seq":0,"phase":"sweep","layer":"Sequential","label":"bench"})";
}
