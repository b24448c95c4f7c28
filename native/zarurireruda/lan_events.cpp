/*
 * Keeps a bounded queue whose sequences rise from front to back, so both trimming and dropping
 * work from the front. Reading removes nothing, and numbering continues after events are dropped.
 */
#include "zarurireruda/lan_events.h"

#include <utility>

namespace zarurireruda {

void LanEvents::push(nlohmann::ordered_json event) {
    event["seq"] = ++m_lastSeq;
    m_events.push_back(std::move(event));
    // After 300 pushes without a drop, events 45 to 300 remain.
    while (m_events.size() > kCapacity) {
        m_events.pop_front();
    }
}

nlohmann::ordered_json LanEvents::after(int64_t seq) const {
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& event : m_events) {
        if (event.at("seq").get<int64_t>() > seq) {
            events.push_back(event);
        }
    }
    return events;
}

void LanEvents::dropThrough(int64_t seq) {
    while (!m_events.empty() && m_events.front().at("seq").get<int64_t>() <= seq) {
        m_events.pop_front();
    }
}

nlohmann::ordered_json LanEvents::drain(int64_t seq) const {
    return nlohmann::ordered_json{{"events", after(seq)}, {"last_seq", m_lastSeq}};
}

}  // namespace zarurireruda
