/*
 * Packs datagrams back to back in one string with their end offsets, and hands such batches
 * between threads under a mutex. After a wake the taker has to call take() until it returns none,
 * since only that rearms the wake.
 */
#include "morvi/morvi_datagram_queue.h"

#include <algorithm>
#include <utility>

void MorviDatagramBatch::append(std::string_view datagram) {
    bytes.append(datagram);
    ends.push_back(static_cast<std::uint32_t>(bytes.size()));
}

// With ends {3, 8}, datagram 1 is the five bytes from 3 up to 8.
std::string_view MorviDatagramBatch::at(std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
}

std::size_t MorviDatagramBatch::weight() const {
    return bytes.size() + ends.size() * sizeof(std::uint32_t);
}

MorviDatagramQueue::MorviDatagramQueue(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

bool MorviDatagramQueue::push(MorviDatagramBatch&& batch) {
    const std::lock_guard lock(m_mutex);
    const std::size_t room = m_maxBytes - std::min(m_bytes, m_maxBytes);
    if (batch.weight() > room) {
        // Keep the datagrams that fit, oldest first.
        std::size_t kept = 0;
        // The left side is the weight of the first kept + 1 datagrams. With room for 20, datagrams
        // of 10 and 5 bytes weigh 14 and then 23, so one is kept and one dropped.
        while (kept < batch.size() && batch.ends[kept] + (kept + 1) * sizeof(std::uint32_t) <= room) {
            ++kept;
        }
        m_dropped += batch.size() - kept;
        batch.bytes.resize(kept == 0 ? 0 : batch.ends[kept - 1]);
        batch.ends.resize(kept);
    }
    m_dropped += batch.dropped;
    batch.dropped = 0;
    if (batch.size() != 0) {
        m_bytes += batch.weight();
        m_batches.push_back(std::move(batch));
    }
    return (!m_batches.empty() || m_dropped != 0) && wakeLocked();
}

bool MorviDatagramQueue::addDropped(std::uint64_t count) {
    if (count == 0) {
        return false;
    }
    const std::lock_guard lock(m_mutex);
    m_dropped += count;
    return wakeLocked();
}

std::optional<MorviDatagramBatch> MorviDatagramQueue::take() {
    const std::lock_guard lock(m_mutex);
    if (m_batches.empty() && m_dropped == 0) {
        m_woken = false;
        return std::nullopt;
    }
    MorviDatagramBatch batch;
    if (!m_batches.empty()) {
        batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_bytes -= batch.weight();
    }
    // When only drops are waiting, the result is an empty batch carrying their count.
    batch.dropped = std::exchange(m_dropped, 0);
    return batch;
}

// Call with m_mutex held.
bool MorviDatagramQueue::wakeLocked() {
    return !std::exchange(m_woken, true);
}
