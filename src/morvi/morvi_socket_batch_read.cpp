/*
 * Fills up to kSlots fixed buffers with one recvmmsg call on Linux. read() points a header at each
 * slot's buffer and sender address, and the accessors then serve the results by index, which must
 * be below the count it returned. The views point into the slots, so the next read() overwrites
 * them. Elsewhere the stubs read nothing and available() says so.
 */
#include "morvi/morvi_socket_batch_read.h"

#if defined(Q_OS_LINUX)
#include <array>
#include <cstring>

#include <sys/socket.h>
#endif

#if defined(Q_OS_LINUX)

namespace {

// The largest UDP payload over IPv4: a slot holds any datagram whole.
constexpr std::size_t kSlotBytes = 65536;

}  // namespace

struct MorviSocketBatchRead::Slots {
    // Not cleared: the pages of a slot are touched only by what the kernel writes there.
    std::unique_ptr<char[]> bytes{new char[kSlots * kSlotBytes]};
    std::array<iovec, kSlots> parts{};
    std::array<sockaddr_storage, kSlots> senders{};
    std::array<mmsghdr, kSlots> headers{};
};

MorviSocketBatchRead::MorviSocketBatchRead() : m_slots(std::make_unique<Slots>()) {}

bool MorviSocketBatchRead::available() {
    return true;
}

int MorviSocketBatchRead::read(qintptr descriptor) {
    Slots& buffers = *m_slots;
    // Headers are rebuilt before every call because the kernel writes into them: a msg_namelen
    // left at 16 by an IPv4 sender would cut short a 28-byte IPv6 address next time.
    for (int i = 0; i < kSlots; ++i) {
        buffers.parts[i] = {buffers.bytes.get() + static_cast<std::size_t>(i) * kSlotBytes, kSlotBytes};
        std::memset(&buffers.headers[i], 0, sizeof(mmsghdr));
        buffers.headers[i].msg_hdr.msg_iov = &buffers.parts[i];
        buffers.headers[i].msg_hdr.msg_iovlen = 1;
        buffers.headers[i].msg_hdr.msg_name = &buffers.senders[i];
        buffers.headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
    }
    const int count = recvmmsg(static_cast<int>(descriptor), buffers.headers.data(), kSlots, MSG_DONTWAIT, nullptr);
    // With nothing waiting the call returns -1 instead of blocking, and that becomes 0 here.
    return count > 0 ? count : 0;
}

std::string_view MorviSocketBatchRead::datagram(int i) const {
    return {m_slots->bytes.get() + static_cast<std::size_t>(i) * kSlotBytes, m_slots->headers[i].msg_len};
}

QHostAddress MorviSocketBatchRead::sender(int i) const {
    return QHostAddress(reinterpret_cast<const sockaddr*>(&m_slots->senders[i]));
}

std::string_view MorviSocketBatchRead::senderBytes(int i) const {
    // The bytes include the port, so the same host sending from another port compares as a
    // different sender.
    return {reinterpret_cast<const char*>(&m_slots->senders[i]), m_slots->headers[i].msg_hdr.msg_namelen};
}

#else

struct MorviSocketBatchRead::Slots {};

MorviSocketBatchRead::MorviSocketBatchRead() = default;

bool MorviSocketBatchRead::available() {
    return false;
}

int MorviSocketBatchRead::read(qintptr) {
    return 0;
}

std::string_view MorviSocketBatchRead::datagram(int) const {
    return {};
}

QHostAddress MorviSocketBatchRead::sender(int) const {
    return {};
}

std::string_view MorviSocketBatchRead::senderBytes(int) const {
    return {};
}

#endif

// Defaulted here, where Slots is complete, because unique_ptr needs the full type to delete it.
MorviSocketBatchRead::~MorviSocketBatchRead() = default;
