#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include <QHostAddress>
#include <QtGlobal>

// Takes many waiting datagrams off a UDP socket in one system call where the platform has one (Linux: recvmmsg),
// without waiting for any. Elsewhere available() is false and the caller reads one datagram at a time.
class MorviSocketBatchRead {
public:
    static constexpr int kSlots = 64;

    MorviSocketBatchRead();
    ~MorviSocketBatchRead();
    MorviSocketBatchRead(const MorviSocketBatchRead&) = delete;
    MorviSocketBatchRead& operator=(const MorviSocketBatchRead&) = delete;

    static bool available();
    // Reads up to kSlots waiting datagrams; the count read, 0 when none waits (or on an error, which the next
    // read through the toolkit reports).
    int read(qintptr descriptor);
    // The i-th datagram of the last read and who sent it; senderBytes is the sender's address as the system gave
    // it, to tell cheaply whether two datagrams came from the same sender.
    std::string_view datagram(int i) const;
    QHostAddress sender(int i) const;
    std::string_view senderBytes(int i) const;

private:
    struct Slots;
    std::unique_ptr<Slots> m_slots;
};
