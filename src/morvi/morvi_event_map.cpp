#include "morvi/morvi_event_map.h"

#include <limits>
#include <unordered_map>

// The places of a run's layer indexes, in first-appearance order. Shared by the logs of one lineage of versions
// and only ever extended: a version sees the places below its size. Small indexes (the usual ones, counted from 0)
// are looked up in a vector, any other in a hash map.
struct MorviEventMap::Index {
    static constexpr std::int64_t kDense = 1 << 14;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    std::size_t find(std::int64_t idx) const {
        if (idx >= 0 && idx < kDense) {
            const auto at = static_cast<std::size_t>(idx);
            return at < dense.size() ? dense[at] : kNone;
        }
        const auto it = sparse.find(idx);
        return it == sparse.end() ? kNone : it->second;
    }

    void add(std::int64_t idx, std::size_t place) {
        if (idx >= 0 && idx < kDense) {
            const auto at = static_cast<std::size_t>(idx);
            if (at >= dense.size()) {
                dense.resize(at + 1, kNone);
            }
            dense[at] = place;
        } else {
            sparse.emplace(idx, place);
        }
    }

    std::vector<std::size_t> dense;
    std::unordered_map<std::int64_t, std::size_t> sparse;
};

// The events of a run in the order they came, each entry linked to the one before it of the same place.
struct MorviEventMap::Log {
    static constexpr std::size_t kChunkSize = 256;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    struct Entry {
        MorviEvent event;
        std::size_t previous;
    };

    const Entry& entry(std::size_t at) const { return chunks[at / kChunkSize][at % kChunkSize]; }

    void append(const MorviEvent& event, std::size_t place) {
        if (count % kChunkSize == 0) {
            chunks.emplace_back().reserve(kChunkSize);  // never grown past it, so entries keep their address
        }
        if (place == latest.size()) {
            latest.push_back(kNone);
        }
        chunks.back().push_back(Entry{event, latest[place]});
        latest[place] = count++;
    }

    std::shared_ptr<Index> index;
    std::vector<std::vector<Entry>> chunks;
    std::size_t count = 0;
    // The newest entry of each place.
    std::vector<std::size_t> latest;
    // A newer log took over the lineage: nothing is appended here any more.
    bool sealed = false;
};

MorviEventMap::MorviEventMap() {
    static const auto kEmpty = [] {
        auto log = std::make_shared<Log>();
        log->index = std::make_shared<Index>();
        log->sealed = true;  // shared by every empty map: each first withEvent() starts a log of its own
        return log;
    }();
    m_log = kEmpty;
}

MorviEventMap MorviEventMap::fromEvents(const std::vector<MorviEvent>& events) {
    MorviEventMap map;
    for (const MorviEvent& event : events) {
        map = map.withEvent(event);
    }
    return map;
}

const MorviEvent& MorviEventMap::at(std::size_t place) const {
    std::size_t at = m_log->latest[place];
    while (at >= m_entries) {
        at = m_log->entry(at).previous;
    }
    return m_log->entry(at).event;
}

std::optional<std::size_t> MorviEventMap::placeOf(std::int64_t idx) const {
    const std::size_t place = m_log->index->find(idx);
    if (place >= m_size) {
        return std::nullopt;  // absent, or a place this version does not see
    }
    return place;
}

const MorviEvent* MorviEventMap::find(std::int64_t idx) const {
    const auto place = placeOf(idx);
    return place ? &at(*place) : nullptr;
}

MorviEventMap MorviEventMap::rebuiltWith(const MorviEvent& event, bool shareIndex) const {
    MorviEventMap next;
    next.m_log = std::make_shared<Log>();
    next.m_log->index = shareIndex ? m_log->index : std::make_shared<Index>();
    Index& index = *next.m_log->index;
    for (std::size_t place = 0; place < m_size; ++place) {
        const MorviEvent& kept = at(place);
        if (!shareIndex) {
            index.add(kept.idx(), place);
        }
        next.m_log->append(kept, place);
    }
    const std::size_t known = index.find(event.idx());
    const std::size_t place = known < m_size ? known : m_size;
    if (place == m_size) {
        index.add(event.idx(), place);
    }
    next.m_log->append(event, place);
    next.m_entries = next.m_log->count;
    next.m_size = next.m_log->latest.size();
    return next;
}

MorviEventMap MorviEventMap::withEvent(const MorviEvent& event) const {
    const bool newest = !m_log->sealed && m_entries == m_log->count;
    if (!newest) {
        // An older version: a lineage of its own.
        return rebuiltWith(event, false);
    }
    if (m_log->count >= 2 * m_size + Log::kChunkSize) {
        // A long log gives way to one of the latest events; the versions on it keep reading it.
        m_log->sealed = true;
        return rebuiltWith(event, true);
    }
    const auto known = placeOf(event.idx());
    const std::size_t place = known.value_or(m_size);
    if (!known) {
        m_log->index->add(event.idx(), place);
    }
    m_log->append(event, place);
    MorviEventMap next = *this;
    next.m_entries = m_log->count;
    next.m_size = known ? m_size : m_size + 1;
    return next;
}
