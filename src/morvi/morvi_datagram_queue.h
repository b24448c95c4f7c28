#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Datagrams one after another, as the socket's reader hands them on.
struct MorviDatagramBatch {
    std::string bytes;
    // Where each datagram ends in bytes.
    std::vector<std::uint32_t> ends;
    // Datagrams lost before this batch was taken (refused by the queue or dropped by the kernel).
    std::uint64_t dropped = 0;

    void append(std::string_view datagram);
    std::size_t size() const { return ends.size(); }
    std::string_view at(std::size_t i) const;
    // What the batch weighs against a queue's bound.
    std::size_t weight() const;
};

// The hand-over from the socket's reader thread to the UI thread: batches in the order they were read, bounded in
// bytes. What does not fit is counted as dropped, not kept: the newest datagrams are the ones lost. Thread-safe.
class MorviDatagramQueue {
public:
    explicit MorviDatagramQueue(std::size_t maxBytes);

    // Appends the datagrams of `batch` that fit, in order, and counts the rest as dropped. True when the taker has
    // to be woken: nothing was waiting for it before.
    bool push(MorviDatagramBatch&& batch);
    // Counts datagrams lost elsewhere (the kernel's drops). True when the taker has to be woken.
    bool addDropped(std::uint64_t count);
    // The oldest batch, carrying every drop counted since the last take; none when nothing waits. Once none is
    // returned, the next push or drop wakes the taker again.
    std::optional<MorviDatagramBatch> take();

    std::size_t maxBytes() const { return m_maxBytes; }

private:
    bool wakeLocked();

    const std::size_t m_maxBytes;
    std::mutex m_mutex;
    std::deque<MorviDatagramBatch> m_batches;
    std::size_t m_bytes = 0;
    std::uint64_t m_dropped = 0;
    // A wake went out and the taker has not yet found the queue empty.
    bool m_woken = false;
};
