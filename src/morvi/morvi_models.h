#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One cell that a layer sends its output to.
class MorviLinkCoord {
public:
    // The link of one link object; nullopt when it is not an object or a key holds another type than an integer.
    static std::optional<MorviLinkCoord> fromJson(const nlohmann::json& object);

    std::int64_t z() const { return m_z; }
    std::int64_t y() const { return m_y; }
    std::int64_t x() const { return m_x; }
    std::int64_t l() const { return m_l; }

    bool operator==(const MorviLinkCoord&) const = default;

private:
    friend class MorviLineReader;
    MorviLinkCoord() = default;

    std::int64_t m_z = 0;
    std::int64_t m_y = 0;
    std::int64_t m_x = 0;
    std::int64_t m_l = 0;
};

// One parallel branch of a layer; a remote branch runs at the cell (tz, ty, tx, tl).
class MorviBranch {
public:
    // The branch of one branch object; nullopt when it is not an object or a key holds another type.
    static std::optional<MorviBranch> fromJson(const nlohmann::json& object);

    const std::string& type() const { return m_type; }
    std::int64_t slot() const { return m_slot; }
    bool remote() const { return m_remote; }
    std::int64_t tz() const { return m_tz; }
    std::int64_t ty() const { return m_ty; }
    std::int64_t tx() const { return m_tx; }
    std::int64_t tl() const { return m_tl; }

    bool operator==(const MorviBranch&) const = default;

private:
    friend class MorviLineReader;
    MorviBranch() = default;

    std::string m_type;
    std::int64_t m_slot = 0;
    bool m_remote = false;
    std::int64_t m_tz = 0;
    std::int64_t m_ty = 0;
    std::int64_t m_tx = 0;
    std::int64_t m_tl = 0;
};

// One layer firing, parsed from one "morvi1" line. Immutable; a copy shares the parsed data. Texts are UTF-8.
class MorviEvent {
public:
    // The event of one line (UTF-8), or nullopt for a blank, malformed or foreign line. Never throws.
    static std::optional<MorviEvent> parseLine(std::string_view line);

    std::int64_t seq() const { return m_data->seq; }
    const std::string& phase() const { return m_data->phase; }
    std::int64_t idx() const { return m_data->idx; }
    std::int64_t z() const { return m_data->z; }
    std::int64_t y() const { return m_data->y; }
    std::int64_t x() const { return m_data->x; }
    std::int64_t l() const { return m_data->l; }
    const std::string& layer() const { return m_data->layer; }
    std::int64_t connections() const { return m_data->connections; }
    std::int64_t t0Ns() const { return m_data->t0Ns; }
    std::int64_t t1Ns() const { return m_data->t1Ns; }
    const std::vector<MorviLinkCoord>& links() const { return m_data->links; }
    const std::vector<MorviBranch>& branches() const { return m_data->branches; }
    const std::string& combine() const { return m_data->combine; }
    const std::string& label() const { return m_data->label; }
    // The whole line after trimming, as received; it lives as long as this event or any copy of it.
    std::string_view raw() const { return m_data->raw; }

    bool isSweep() const { return m_data->phase == "sweep"; }
    // "z0·y1·x2·L3".
    std::string coordLabel() const;
    // The console line of the event.
    std::string logSummary() const;
    // The console line into `text`, replacing what it held (its buffer is reused).
    void writeLogSummary(std::string& text) const;

    // Whether both are the same parsed line (not merely equal values).
    bool sameAs(const MorviEvent& other) const { return m_data == other.m_data; }

private:
    friend class MorviLineReader;

    // Made only by MorviLineReader, in one block with the bytes of its raw line.
    struct Data {
        Data() = default;
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        std::int64_t seq = 0;
        std::string phase;
        std::int64_t idx = 0;
        std::int64_t z = 0;
        std::int64_t y = 0;
        std::int64_t x = 0;
        std::int64_t l = 0;
        std::string layer;
        std::int64_t connections = 0;
        std::int64_t t0Ns = 0;
        std::int64_t t1Ns = 0;
        std::vector<MorviLinkCoord> links;
        std::vector<MorviBranch> branches;
        std::string combine;
        std::string label;
        std::string_view raw;
    };

    explicit MorviEvent(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

// The colour of a layer type as ARGB (0xAARRGGBB; QColor::fromRgba takes it as it is). Exact, case-sensitive.
std::uint32_t morviLayerTypeColor(std::string_view layerType);
// "MHA" for "MultiHeadAttention", "ConvT1D".."ConvT3D" for "ConvTransposed1D".."ConvTransposed3D", else unchanged.
std::string morviShortTypeName(std::string_view layerType);
// "regional" for a remote branch, else the short type name of its type.
std::string morviBranchName(const MorviBranch& branch);

// Trims white space at both ends of UTF-8 text: ASCII white space and the other Unicode White_Space characters.
std::string_view morviTrim(std::string_view text);
// The text of bytes read one character per byte (ISO 8859-1), as UTF-8.
std::string morviLatin1ToUtf8(std::string_view bytes);
