#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include <nlohmann/json.hpp>

namespace zarurireruda {

// The event queue of a LAN link: each event gets the next sequence number ("seq", from 1) and the newest
// kCapacity events are kept. Readers pass the last sequence they saw.
class LanEvents {
public:
    static constexpr std::size_t kCapacity = 256;

    void push(nlohmann::ordered_json event);
    // The kept events with a sequence above `seq`, oldest first.
    nlohmann::ordered_json after(int64_t seq) const;
    // The sequence of the newest event ever pushed; 0 before the first.
    int64_t lastSeq() const { return m_lastSeq; }
    // Drops the kept events up to and including `seq`.
    void dropThrough(int64_t seq);
    // {"events": after(seq), "last_seq": lastSeq()}
    nlohmann::ordered_json drain(int64_t seq) const;

private:
    std::deque<nlohmann::ordered_json> m_events;
    int64_t m_lastSeq = 0;
};

}  // namespace zarurireruda
