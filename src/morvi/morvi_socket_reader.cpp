#include "morvi/morvi_socket_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QByteArray>
#include <QHostAddress>
#include <QSemaphore>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>

#include "morvi/morvi_socket_batch_read.h"
#include "morvi/morvi_socket_drops.h"

namespace {

// The largest UDP payload over IPv4.
constexpr qsizetype kMaxDatagramBytes = 65536;

}  // namespace

// The socket lives, and is closed, on this thread.
class MorviReaderThread : public QThread {
public:
    explicit MorviReaderThread(MorviSocketReader& reader) : m_reader(reader) {}

    // Set by run() before it releases bound.
    MorviBindFailure failure = MorviBindFailure::none;
    QSemaphore bound;

protected:
    void run() override {
        QUdpSocket socket;
        // The port is ours alone: a second instance or another program cannot take the feed. The socket only
        // receives, so no time-to-live is set.
        if (!socket.bind(m_reader.m_config.bindAddress(), m_reader.m_config.port, QAbstractSocket::DontShareAddress)) {
            failure = socket.error() == QAbstractSocket::AddressInUseError ? MorviBindFailure::portInUse
                                                                           : MorviBindFailure::other;
            bound.release();
            return;
        }
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, MorviSocketReader::kReceiveBufferBytes);
        m_reader.m_port = socket.localPort();
        m_dropsSeen = morviSocketDrops(socket.socketDescriptor()).value_or(0);
        m_datagram.resize(kMaxDatagramBytes);
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this, &socket] { drain(socket); });
        bound.release();
        // A quit() that came before the loop runs makes exec() return at once.
        exec();
    }

private:
    // Every pending datagram up to the bounds of a read; the socket signals again for what is left.
    void drain(QUdpSocket& socket) {
        MorviDatagramBatch batch;
        Taken taken;
        // Where the platform reads many datagrams a call, those first; then one read through the socket, which
        // also ends the toolkit's read event (it signals again only once a read found nothing or took one). Read
        // until the socket has nothing more: a read then fails as it would block.
        QHostAddress sender;
        while (taken.within()) {
            if (MorviSocketBatchRead::available()) {
                const int count = m_batchRead.read(socket.socketDescriptor());
                for (int i = 0; i < count; ++i) {
                    // A burst comes from one sender: its address is checked once.
                    const std::string_view from = m_batchRead.senderBytes(i);
                    if (from != m_lastSender) {
                        m_lastSender.assign(from);
                        m_lastAccepted = m_reader.m_config.acceptsSender(m_batchRead.sender(i));
                    }
                    take(m_batchRead.datagram(i), m_lastAccepted, batch, taken);
                }
            }
            const qint64 length = socket.readDatagram(m_datagram.data(), m_datagram.size(), &sender);
            if (length < 0) {
                break;
            }
            take(std::string_view(m_datagram.constData(), static_cast<std::size_t>(length)),
                 m_reader.m_config.acceptsSender(sender), batch, taken);
        }
        hand(batch);
        countDrops(socket);
    }

    // What one read event took so far.
    struct Taken {
        std::int64_t bytes = 0;
        int count = 0;

        bool within() const {
            return count < MorviSocketReader::kMaxDatagramsPerRead && bytes < MorviSocketReader::kMaxBytesPerRead;
        }
    };

    void take(std::string_view datagram, bool accepted, MorviDatagramBatch& batch, Taken& taken) {
        taken.bytes += static_cast<std::int64_t>(datagram.size());
        ++taken.count;
        ++m_unhanded;
        if (accepted) {
            batch.append(datagram);
            if (batch.bytes.size() >= MorviSocketReader::kBatchBytes) {
                hand(batch);
            }
        }
    }

    // The datagrams read so far count as read once they are queued (or refused); the batch is left empty.
    void hand(MorviDatagramBatch& batch) {
        if (batch.size() != 0 && m_reader.m_queue.push(std::move(batch))) {
            m_reader.m_wake();
        }
        batch.bytes.clear();
        batch.ends.clear();
        m_reader.m_read.fetch_add(std::exchange(m_unhanded, 0), std::memory_order_release);
    }

    void countDrops(const QUdpSocket& socket) {
        const std::optional<std::uint32_t> drops = morviSocketDrops(socket.socketDescriptor());
        if (!drops) {
            return;
        }
        // The kernel's counter wraps at 32 bits, and so does the difference.
        const std::uint32_t added = *drops - m_dropsSeen;
        m_dropsSeen = *drops;
        if (m_reader.m_queue.addDropped(added)) {
            m_reader.m_wake();
        }
    }

    MorviSocketReader& m_reader;
    // The kernel's drop counter as last read.
    std::uint32_t m_dropsSeen = 0;
    // Datagrams read since the last hand().
    std::uint64_t m_unhanded = 0;
    // Reused for every datagram read.
    QByteArray m_datagram;
    MorviSocketBatchRead m_batchRead;
    // The sender of the last batched datagram, as the system gave its address, and whether it was accepted.
    std::string m_lastSender;
    bool m_lastAccepted = false;
};

MorviSocketReader::MorviSocketReader(const MorviListenConfig& config, std::function<void()> wake)
    : m_config(config), m_wake(std::move(wake)), m_queue(config.queueBytes) {}

std::unique_ptr<MorviSocketReader> MorviSocketReader::bind(const MorviListenConfig& config, std::function<void()> wake,
                                                           MorviBindFailure& failure) {
    std::unique_ptr<MorviSocketReader> reader(new MorviSocketReader(config, std::move(wake)));
    reader->m_thread = std::make_unique<MorviReaderThread>(*reader);
    reader->m_thread->start();
    // The bind itself is all the wait: the thread answers before it enters its event loop.
    reader->m_thread->bound.acquire();
    failure = reader->m_thread->failure;
    return failure == MorviBindFailure::none ? std::move(reader) : nullptr;
}

MorviSocketReader::~MorviSocketReader() {
    // The loop leaves after the read under way (at most kMaxDatagramsPerRead), so this wait is short.
    m_thread->quit();
    m_thread->wait();
}
