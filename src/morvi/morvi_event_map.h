#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "morvi/morvi_models.h"

// The latest event of every layer of a run, in the order the layers first appeared. Immutable and persistent:
// every version of a run shares one log of the events in the order they came, and a version is the log up to its
// own length. withEvent() on the newest version appends one entry to the log, so a new version costs no copy of
// other events however many layers the run holds; old versions stay valid for their holders. A log longer than
// twice the run's layers gives way to a new one holding only the latest events. A map and all versions sharing its
// log are used on one thread.
class MorviEventMap {
public:
    MorviEventMap();

    // The map of the events in order, each replacing an earlier one of the same layer index.
    static MorviEventMap fromEvents(const std::vector<MorviEvent>& events);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // The event at a place in first-appearance order (place < size()).
    const MorviEvent& at(std::size_t place) const;
    // The place of a layer index, or nullopt.
    std::optional<std::size_t> placeOf(std::int64_t idx) const;
    // The event of a layer index, or nullptr; it lives as long as this map or any map sharing it.
    const MorviEvent* find(std::int64_t idx) const;
    bool contains(std::int64_t idx) const { return placeOf(idx).has_value(); }

    // A map where the event's layer holds the event: a known index keeps its place, a new one goes last.
    MorviEventMap withEvent(const MorviEvent& event) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MorviEvent;
        using difference_type = std::ptrdiff_t;
        using pointer = const MorviEvent*;
        using reference = const MorviEvent&;

        const_iterator() = default;
        const_iterator(const MorviEventMap* map, std::size_t place) : m_map(map), m_place(place) {}
        reference operator*() const { return m_map->at(m_place); }
        pointer operator->() const { return &m_map->at(m_place); }
        const_iterator& operator++() {
            ++m_place;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_place;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_place == other.m_place; }

    private:
        const MorviEventMap* m_map = nullptr;
        std::size_t m_place = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    struct Index;
    struct Log;

    // A map on a new log holding this map's latest events, then `event`; on a new index too unless this map is the
    // newest of its lineage.
    MorviEventMap rebuiltWith(const MorviEvent& event, bool shareIndex) const;

    std::shared_ptr<Log> m_log;
    // The log's entries this version sees, and its layers.
    std::size_t m_entries = 0;
    std::size_t m_size = 0;
};
