#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "morvi/morvi_datagram_queue.h"
#include "morvi/morvi_listen.h"

class MorviReaderThread;

// Reads the feed's socket on a thread of its own, so a burst is taken off the kernel's buffer as fast as it comes
// while the UI thread folds: every datagram from an accepted sender goes into a bounded queue, the kernel's drops
// are counted there too, and `wake` is called (on the reader's thread) whenever the queue had nothing waiting for
// its taker. Made and destroyed on one thread, which takes from queue().
class MorviSocketReader {
public:
    // A read event takes pending datagrams until it has this many datagrams or bytes (a batched read may pass the
    // bound by one batch), then lets the thread's event loop run (a stop waits for the read under way).
    static constexpr int kMaxDatagramsPerRead = 1000;
    static constexpr std::int64_t kMaxBytesPerRead = 1024 * 1024;
    // A batch is handed on once it holds this many bytes (and at the end of every read event).
    static constexpr std::size_t kBatchBytes = 64 * 1024;
    // The receive buffer asked for, so that a burst waits in the kernel instead of being dropped (the system may
    // grant less: Linux caps it at net.core.rmem_max).
    static constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

    // Binds `config`'s address and port (the port alone) on the reader's thread and waits for the answer. Null
    // when the bind fails; `failure` says why.
    static std::unique_ptr<MorviSocketReader> bind(const MorviListenConfig& config, std::function<void()> wake,
                                                   MorviBindFailure& failure);
    // Leaves the reader's event loop and waits for its thread: on return the socket is closed, the port is free
    // and wake is not called any more.
    ~MorviSocketReader();

    MorviSocketReader(const MorviSocketReader&) = delete;
    MorviSocketReader& operator=(const MorviSocketReader&) = delete;

    std::uint16_t localPort() const { return m_port; }
    MorviDatagramQueue& queue() { return m_queue; }
    // Datagrams taken off the socket so far, queued or refused (from an accepted sender or not).
    std::uint64_t datagramsRead() const { return m_read.load(std::memory_order_acquire); }

private:
    friend class MorviReaderThread;
    MorviSocketReader(const MorviListenConfig& config, std::function<void()> wake);

    const MorviListenConfig m_config;
    const std::function<void()> m_wake;
    MorviDatagramQueue m_queue;
    std::atomic<std::uint64_t> m_read{0};
    std::uint16_t m_port = 0;
    std::unique_ptr<MorviReaderThread> m_thread;
};
