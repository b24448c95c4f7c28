#pragma once

#include <cstdint>

// The answer of the world's two cell queries: the planet kind of the cell, 0..6 (the biome index). A kind the
// engine reports outside that range is kept as it is.
class MultiverseCellInfo {
public:
    constexpr MultiverseCellInfo() = default;
    explicit constexpr MultiverseCellInfo(std::int32_t kind) : m_kind(kind) {}

    constexpr std::int32_t kind() const { return m_kind; }
    constexpr bool operator==(const MultiverseCellInfo&) const = default;

private:
    std::int32_t m_kind = 0;
};
