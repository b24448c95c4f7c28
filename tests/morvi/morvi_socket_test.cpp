/*
 * Runs the receiver and the hub against real UDP sockets. A start() or acquire() gives a future,
 * and the port is known once it has finished with true. From then on a reader takes datagrams off
 * the socket into a bounded queue without needing the event loop, and a posted take folds the
 * queued ones and sends out raw lines and states. The tests steer this by choosing how to wait:
 * qWaitFor runs the event loop, so takes happen, while readWithoutTheEventLoop lets the queue
 * fill. A successful bind publishes a state too, so the first datagram's state is the second one
 * recorded.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "morvi/morvi_hub.h"
#include "morvi/morvi_receiver.h"
#include "morvi/morvi_socket_drops.h"
#include "morvi_recorder.h"
#include "morvi_test_lines.h"

namespace {

// Every test binds a free port, so parallel test runs and a running application do not meet.
MorviListenConfig freePort(MorviListenScope scope = MorviListenScope::loopback) {
    // Port 0 lets the system choose; the real number is read from localPort() after the bind.
    return MorviListenConfig{scope, 0};
}

bool finished(const QFuture<bool>& future) {
    // Runs the event loop while waiting, so a start that finishes through posted calls can do so.
    // Gives false after 20 seconds.
    return QTest::qWaitFor([&] { return future.isFinished(); }, 20000);
}

// An IPv4 address of this machine that is not a loopback one, or a null address.
QHostAddress foreignAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return address;
        }
    }
    return {};
}

// Binding to a chosen address sets the source the receiver sees and judges. The ASSERT macros need
// a void function and leave only this helper when they fail, not the calling test.
void send(const QHostAddress& from, const QHostAddress& to, std::uint16_t port, const std::string& text) {
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(from, 0));
    ASSERT_EQ(sender.writeDatagram(text.data(), static_cast<qint64>(text.size()), to, port),
              static_cast<qint64>(text.size()));
}

// Sends one line a datagram to a loopback port.
struct Sender {
    Sender() { socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    void line(std::uint16_t port, const std::string& text) {
        socket.writeDatagram(text.data(), static_cast<qint64>(text.size()), QHostAddress(QHostAddress::LocalHost),
                             port);
    }
    QUdpSocket socket;
};

// Lines sent from a thread of its own until it has sent 20,000 or goes.
struct Flood {
    // The Sender is built inside the thread because a QUdpSocket must be used on the thread it
    // belongs to.
    explicit Flood(std::uint16_t port)
        : thread([this, port] {
              Sender sender;
              for (int i = 0; i < 20000 && !done; ++i) {
                  sender.line(port, morviLayerLine(i % 64, "Dense"));
              }
          }) {}
    ~Flood() {
        // Set before the join, which would otherwise last until all 20,000 lines were sent. The
        // join in turn keeps this object alive as long as the thread uses it.
        done = true;
        thread.join();
    }
    // Declared before the thread: members are initialised in declaration order, and the thread
    // reads this flag as soon as it starts.
    std::atomic<bool> done{false};
    std::thread thread;
};

bool startAndWaitForTheFirstState(MorviReceiver& receiver, MorviRecorder& recorder) {
    const QFuture<bool> bound = receiver.start();
    // The order matters: result() is asked once the future has finished, so it cannot block, and
    // the state of the bind is waited for last. The recorder has to be connected before this call
    // or it could miss that state.
    return finished(bound) && bound.result() && recorder.waitForStates(1);
}

// Waits (generously) until the receiver's reader has taken `count` datagrams off the socket, without running the
// event loop, as a UI thread busy elsewhere would.
bool readWithoutTheEventLoop(const MorviReceiver& receiver, std::uint64_t count) {
    QElapsedTimer waited;
    waited.start();
    while (receiver.datagramsRead() < count) {
        // Gives up after 20 seconds, so that the caller's assertion fails rather than the test
        // hanging.
        if (waited.elapsed() > 20000) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(MorviSocketTest, LoopbackDatagramsBecomeRawLinesAndStatesInOrder) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    const QFuture<bool> bound = receiver.start();
    ASSERT_TRUE(finished(bound));
    ASSERT_TRUE(bound.result());
    ASSERT_TRUE(receiver.isListening());
    ASSERT_TRUE(recorder.waitForStates(1));  // the state of the bind
    EXPECT_EQ(recorder.states[0].eventCount(), 0);

    const QHostAddress loopback(QHostAddress::LocalHost);
    // The last line has no line feed after it; the end of the datagram ends it as well.
    send(loopback, loopback, receiver.localPort(),
         morviLayerLine(0, "Dense") + "\n" + morviLayerLine(1, "LSTM") + "\n" + morviLayerLine(2, "RNN"));
    send(loopback, loopback, receiver.localPort(), "not a line\n" + morviLayerLine(3, "Dense"));
    // The two datagrams may be folded in one take: one state for both, or one each.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.states.back().eventCount() == 4; }, 20000));
    // "not a line" appears neither here nor in the count, which is 3 + 1 = 4.
    EXPECT_EQ(recorder.raws, (std::vector<std::string>{morviLayerLine(0, "Dense"), morviLayerLine(1, "LSTM"),
                                                       morviLayerLine(2, "RNN"), morviLayerLine(3, "Dense")}));
    EXPECT_EQ(recorder.states.back().lastIdx(), 3);
    // The state of the bind and one or two for the datagrams.
    EXPECT_LE(recorder.states.size(), 3u);
    receiver.stop();
    EXPECT_FALSE(receiver.isListening());
}

TEST(MorviSocketTest, DatagramsFromAnotherHostAreDroppedUnlessTheFeedIsOpenedToTheLan) {
    // Loopback scope takes the whole 127.x.x.x range and ::1, but an IPv4-mapped address is judged
    // by the IPv4 address inside it. LAN scope takes the foreign sender too.
    const struct {
        const char* sender;
        MorviListenScope scope;
        bool taken;
    } cases[] = {
        {"127.0.0.1", MorviListenScope::loopback, true},
        {"127.3.2.1", MorviListenScope::loopback, true},
        {"::1", MorviListenScope::loopback, true},
        {"192.0.2.7", MorviListenScope::loopback, false},
        {"::ffff:192.0.2.7", MorviListenScope::loopback, false},
        {"192.0.2.7", MorviListenScope::lan, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender);
        // No socket is involved here; the scope and the sender's address settle the answer.
        const MorviListenConfig config{c.scope, 0};
        EXPECT_EQ(config.acceptsSender(QHostAddress(QString::fromLatin1(c.sender))), c.taken);
    }
    EXPECT_EQ(MorviListenConfig().bindAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(MorviListenConfig().port, 17481);
    EXPECT_EQ((MorviListenConfig{MorviListenScope::lan, 0}.bindAddress()), QHostAddress(QHostAddress::AnyIPv4));

    const QHostAddress foreign = foreignAddress();
    // The table above has run by now, so a machine without such an address skips just the part
    // with sockets.
    if (foreign.isNull()) {
        GTEST_SKIP() << "no non-loopback IPv4 address to send from";
    }
    const QHostAddress loopback(QHostAddress::LocalHost);
    MorviReceiver closedFeed(freePort());
    MorviReceiver openFeed(freePort(MorviListenScope::lan));
    MorviRecorder closedRecorder(closedFeed);
    MorviRecorder openRecorder(openFeed);
    const QFuture<bool> closedBound = closedFeed.start();
    const QFuture<bool> openBound = openFeed.start();
    ASSERT_TRUE(finished(closedBound) && finished(openBound));
    ASSERT_TRUE(closedBound.result() && openBound.result());

    // The target is loopback but the source is not, so this reaches the closed feed's socket and
    // is turned away because of its sender.
    send(foreign, loopback, closedFeed.localPort(), morviLayerLine(9, "Dense"));
    send(foreign, foreign, openFeed.localPort(), morviLayerLine(9, "Dense"));
    // The bind's state and the one for layer 9.
    ASSERT_TRUE(openRecorder.waitForStates(2));
    EXPECT_EQ(openRecorder.states.back().lastIdx(), 9);
    // A loopback datagram sent after the foreign one is the first line the closed feed takes.
    send(loopback, loopback, closedFeed.localPort(), morviLayerLine(1, "Dense"));
    ASSERT_TRUE(closedRecorder.waitForStates(2));
    EXPECT_EQ(closedRecorder.states.back().lastIdx(), 1);
    // A count of 1 shows that the foreign line was not even counted, and not merely replaced as
    // the last index.
    EXPECT_EQ(closedRecorder.states.back().eventCount(), 1);
}

TEST(MorviSocketTest, AStartOvertakenByStopOrShutdownBindsAndPublishesNothing) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    const QFuture<bool> stopped = receiver.start();
    // The event loop has not run since start(), so the stop comes first. The future must still
    // finish, with false, or whoever waits for it would wait forever.
    receiver.stop();
    ASSERT_TRUE(finished(stopped));
    EXPECT_FALSE(stopped.result());
    EXPECT_FALSE(receiver.isListening());

    MorviHub hub(freePort());
    std::vector<MorviState> published;
    QObject::connect(&hub, &MorviHub::stateChanged, &hub, [&](const MorviState& s) { published.push_back(s); });
    const QFuture<bool> acquired = hub.acquire();
    // The same race one level up, through the hub.
    hub.shutdown();
    ASSERT_TRUE(finished(acquired));
    EXPECT_FALSE(acquired.result());
    EXPECT_FALSE(hub.isStarted());
    // A later start of a fresh feed arrives alone.
    const QFuture<bool> again = hub.acquire();
    ASSERT_TRUE(finished(again));
    EXPECT_TRUE(again.result());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !published.empty(); }, 20000));
    // Lets any further state arrive before the count is checked. A second one would be a leftover
    // of the start that was overtaken.
    QCoreApplication::processEvents();
    EXPECT_EQ(published.size(), 1u);
    // Checked this late because the event loop has run several times since the stop, so a delayed
    // state would be here by now.
    EXPECT_TRUE(recorder.states.empty());
    hub.shutdown();
}

TEST(MorviSocketTest, APortInUseFailsTheStartQuietly) {
    QUdpSocket holder;
    // Takes a port the system picks and refuses to share it, so the hub's bind below has to fail.
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
    MorviHub hub(MorviListenConfig{MorviListenScope::loopback, holder.localPort()});
    std::vector<MorviState> published;
    QObject::connect(&hub, &MorviHub::stateChanged, &hub, [&](const MorviState& s) { published.push_back(s); });
    const QFuture<bool> acquired = hub.acquire();
    ASSERT_TRUE(finished(acquired));
    EXPECT_FALSE(acquired.result());
    EXPECT_FALSE(hub.isStarted());
    // Delivers anything still queued, so a state published despite the failure would be seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(published.empty());
}

TEST(MorviSocketTest, TheFeedPortIsBoundByOneSocketAloneAndATakenPortIsReported) {
    // Even a holder that is willing to share makes the start fail: the receiver wants the port to
    // itself.
    const struct {
        const char* holder;
        QAbstractSocket::BindMode mode;
    } cases[] = {
        // An application that shares its port, as an older instance did.
        {"sharing", QAbstractSocket::ShareAddress},
        {"exclusive", QAbstractSocket::DontShareAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        QUdpSocket holder;
        ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, c.mode));
        MorviReceiver receiver(MorviListenConfig{MorviListenScope::loopback, holder.localPort()});
        const QFuture<bool> bound = receiver.start();
        ASSERT_TRUE(finished(bound));
        EXPECT_FALSE(bound.result());
        EXPECT_FALSE(receiver.isListening());
        EXPECT_EQ(receiver.bindFailure(), MorviBindFailure::portInUse);
    }

    // Two receivers on one port: the second is refused, and the hub says which port is taken.
    MorviReceiver first(freePort());
    const QFuture<bool> firstBound = first.start();
    ASSERT_TRUE(finished(firstBound));
    ASSERT_TRUE(firstBound.result());
    EXPECT_EQ(first.bindFailure(), MorviBindFailure::none);
    MorviHub second(MorviListenConfig{MorviListenScope::loopback, first.localPort()});
    std::vector<std::pair<MorviBindFailure, std::uint16_t>> failures;
    // The signal carries the port along with the reason, so a listener can name it without asking
    // the hub.
    QObject::connect(&second, &MorviHub::bindFailed, &second,
                     [&](MorviBindFailure failure, std::uint16_t port) { failures.emplace_back(failure, port); });
    const QFuture<bool> acquired = second.acquire();
    ASSERT_TRUE(finished(acquired));
    EXPECT_FALSE(acquired.result());
    EXPECT_EQ(second.bindFailure(), MorviBindFailure::portInUse);
    // One failed acquire gives one signal, and it has arrived by the time the future has finished.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, MorviBindFailure::portInUse);
    EXPECT_EQ(failures[0].second, first.localPort());

    // Datagrams to the port reach the one that holds it.
    MorviRecorder recorder(first);
    send(QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHost), first.localPort(),
         morviLayerLine(4, "Dense"));
    ASSERT_TRUE(recorder.waitForStates(1));
    EXPECT_EQ(recorder.states.back().lastIdx(), 4);

    // Once the holder goes, the port can be taken again.
    first.stop();
    // Destroys objects handed to deleteLater() now, which processEvents() would not do. A socket
    // still waiting for that would keep the port and fail the retry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hub that was refused can be acquired again, and success resets its failure to none.
    const QFuture<bool> retried = second.acquire();
    ASSERT_TRUE(finished(retried));
    EXPECT_TRUE(retried.result());
    EXPECT_EQ(second.bindFailure(), MorviBindFailure::none);
    second.shutdown();
}

TEST(MorviSocketTest, EveryDatagramWaitingAtATakeIsFoldedBeforeItsStatesGoOut) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    // What the receiver had folded when each state went out.
    std::vector<std::int64_t> foldedAtEmission;
    // Reads the receiver's own state at the moment of the signal, not the state passed along, to
    // show how far folding had come by then.
    QObject::connect(&receiver, &MorviReceiver::stateChanged, &recorder.context,
                     [&] { foldedAtEmission.push_back(receiver.state().eventCount()); });
    ASSERT_TRUE(startAndWaitForTheFirstState(receiver, recorder));

    // The burst is read before the event loop runs again, so it is waiting in full at the first take.
    constexpr int kBurst = 50;
    Sender sender;
    for (int i = 0; i < kBurst; ++i) {
        sender.line(receiver.localPort(), morviLayerLine(i, "Dense"));
    }
    // The reader has taken all 50 off the socket and the event loop has not run since the first
    // send, so none has been folded yet.
    ASSERT_TRUE(readWithoutTheEventLoop(receiver, kBurst));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.states.back().eventCount() == kBurst; }, 20000));
    QCoreApplication::processEvents();
    // One take, one state.
    EXPECT_EQ(recorder.states.size(), 2u);
    // The indexes 0 to 49 all differ, so a lost datagram would also show as a missing layer.
    EXPECT_EQ(recorder.states.back().latestByIdx()->size(), static_cast<std::size_t>(kBurst));
    EXPECT_EQ(recorder.states.back().droppedDatagrams(), 0);
    // Guards the index below. Entry 0 belongs to the bind, entry 1 to the burst.
    ASSERT_GE(foldedAtEmission.size(), 2u);
    EXPECT_EQ(foldedAtEmission[1], kBurst);
}

TEST(MorviSocketTest, TheSocketIsReadWhileTheUiThreadIsBusyAndTheLinesAreFoldedInOrder) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    ASSERT_TRUE(startAndWaitForTheFirstState(receiver, recorder));

    // The event loop does not run while the lines are sent: only a reader of its own takes them off the socket.
    constexpr int kLines = 1000;
    // Waiting for the reader after each 200 lines keeps the socket's own buffer from overflowing,
    // where a loss would have nothing to do with the receiver.
    constexpr int kChunk = 200;
    Sender sender;
    for (int i = 0; i < kLines; ++i) {
        // Indexes repeat after 64 lines, so seq is what identifies a line and its place.
        sender.line(receiver.localPort(), morviLayerLine(i % 64, "Dense", R"("seq":)" + std::to_string(i + 1)));
        if ((i + 1) % kChunk == 0) {
            ASSERT_TRUE(readWithoutTheEventLoop(receiver, static_cast<std::uint64_t>(i + 1)));
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.states.back().eventCount() == kLines; }, 20000));
    ASSERT_EQ(recorder.raws.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(recorder.raws[i], morviLayerLine(i % 64, "Dense", R"("seq":)" + std::to_string(i + 1))) << i;
    }
    // How many lines share a state depends on timing, so the number of states is left open and the
    // test asks just that seq never goes back.
    for (std::size_t i = 1; i < recorder.states.size(); ++i) {
        EXPECT_GE(recorder.states[i].lastSeq(), recorder.states[i - 1].lastSeq());
    }
    EXPECT_EQ(recorder.states.back().lastSeq(), kLines);
    EXPECT_EQ(recorder.states.back().droppedDatagrams(), 0);
}

TEST(MorviSocketTest, WhatTheBoundedQueueRefusesIsCountedAndPublishedAndTheOldestAreKept) {
    MorviListenConfig config = freePort();
    // Far too small for what follows: 300 lines of even 14 bytes would make 4200.
    config.queueBytes = 4096;
    MorviReceiver receiver(config);
    MorviRecorder recorder(receiver);
    ASSERT_TRUE(startAndWaitForTheFirstState(receiver, recorder));

    constexpr int kLines = 300;
    Sender sender;
    for (int i = 0; i < kLines; ++i) {
        sender.line(receiver.localPort(), morviLayerLine(i, "Dense"));
    }
    // No take runs during this wait, so nothing leaves the queue and it is bound to fill up.
    ASSERT_TRUE(readWithoutTheEventLoop(receiver, kLines));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Folded and refused datagrams must add up to what was sent; one that was neither
            // would let this wait run out.
            const MorviState& last = recorder.states.back();
            return last.eventCount() + last.droppedDatagrams() == kLines;
        },
        20000));
    const MorviState& counted = recorder.states.back();
    EXPECT_GT(counted.droppedDatagrams(), 0);
    EXPECT_GT(counted.eventCount(), 0);
    // The datagrams that fitted are the first ones, in order.
    ASSERT_EQ(counted.latestByIdx()->size(), static_cast<std::size_t>(counted.eventCount()));
    // A full queue turns new datagrams away instead of pushing out old ones, so with n folded the
    // layers are 0 to n - 1. at() takes a position in the map, hence this also checks their order.
    for (std::int64_t idx = 0; idx < counted.eventCount(); ++idx) {
        EXPECT_EQ(counted.latestByIdx()->at(static_cast<std::size_t>(idx)).idx(), idx);
    }
    // A new run keeps the count.
    receiver.ingestLine(R"({"v":"morvi1","phase":"sweep"})");
    // counted refers into the recorder's vector. Signals go out from a posted call, so the ingest
    // above has not added to that vector and the reference still holds.
    EXPECT_EQ(receiver.state().droppedDatagrams(), counted.droppedDatagrams());
}

TEST(MorviSocketTest, TheKernelsDropsOnASocketAreToldWhereThePlatformTellsThem) {
#if !defined(Q_OS_LINUX)
    // Elsewhere the answer is an empty optional, which differs from a count of 0.
    EXPECT_FALSE(morviSocketDrops(0));
    GTEST_SKIP() << "only Linux tells a socket's drops";
#endif
    QUdpSocket unread;
    ASSERT_TRUE(unread.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Shrinks the receive buffer so that the lines below overflow it; nothing ever reads this
    // socket.
    unread.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    // An empty optional does not equal 0u, so this also proves that the count is available.
    ASSERT_EQ(morviSocketDrops(unread.socketDescriptor()), 0u);
    // Far more than the small buffer holds.
    Sender sender;
    for (int i = 0; i < 500; ++i) {
        sender.line(unread.localPort(), morviLayerLine(i, "Dense"));
    }
    const std::optional<std::uint32_t> drops = morviSocketDrops(unread.socketDescriptor());
    ASSERT_TRUE(drops);
    EXPECT_GT(*drops, 0u);
    // Some datagrams fitted before the buffer was full, so not all 500 can have been dropped.
    EXPECT_LT(*drops, 500u);
    // An invalid descriptor gives an empty optional.
    EXPECT_FALSE(morviSocketDrops(-1));
}

TEST(MorviSocketTest, TheReceiverGoesSafelyWhileItsReaderIsTakingAFlood) {
    enum class End { stop, dispose, destroy };
    for (const End end : {End::stop, End::dispose, End::destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        // Held by pointer so that the destroy case can end it while the recorder and the flood
        // live on.
        auto receiver = std::make_unique<MorviReceiver>(freePort());
        MorviRecorder recorder(*receiver);
        ASSERT_TRUE(startAndWaitForTheFirstState(*receiver, recorder));
        // Copied now, because in the destroy case there is no receiver left to ask.
        const std::uint16_t port = receiver->localPort();

        // Goes on sending past the end of the receiver; its destructor stops it when this round of
        // the loop is over.
        Flood flood(port);
        // Mid-flood: batches are queued and a take is posted.
        ASSERT_TRUE(readWithoutTheEventLoop(*receiver, 100));
        switch (end) {
            case End::stop:
                receiver->stop();
                EXPECT_FALSE(receiver->isListening());
                break;
            case End::dispose:
                receiver->dispose();
                EXPECT_TRUE(recorder.closed);
                break;
            case End::destroy:
                receiver.reset();
                break;
        }
        // The port is free at once.
        QUdpSocket next;
        // An exclusive bind succeeds only if the old socket is closed. The event loop has not run
        // since, so stop, dispose and destruction must each close it before they return.
        EXPECT_TRUE(next.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress));
        const std::size_t published = recorder.states.size();
        // Whatever was posted before the end runs now and finds no reader.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // The stop case is left out of this check, which holds the count fixed only after dispose
        // and destruction.
        if (end != End::stop) {
            EXPECT_EQ(recorder.states.size(), published);
        }
    }
}

TEST(MorviHubTest, TheGlowFadesOnTheHubTimerAndReopeningStartsAfresh) {
    MorviHub hub(freePort());
    const QFuture<bool> acquired = hub.acquire();
    ASSERT_TRUE(finished(acquired));
    ASSERT_TRUE(acquired.result());
    // result() is called without running the event loop, so the future for a hub that is already
    // started has to finish without it.
    EXPECT_TRUE(hub.acquire().result());  // already started

    hub.receiver().ingestLine(morviLayerLine(0, "Dense"));
    // Brings the run id to 1 and fills the console, so that the reopened hub has something to have
    // forgotten.
    hub.receiver().ingestLine(R"({"v":"morvi1","phase":"sweep","label":"A"})");
    hub.receiver().ingestLine(morviLayerLine(0, "Dense"));
    ASSERT_FALSE(hub.state().pulseByIdx()->empty());
    // The test never calls tickPulse(), so the fading must come from the hub while the event loop
    // runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.state().pulseByIdx()->empty(); }, 30000));

    hub.shutdown();
    const QFuture<bool> reopened = hub.acquire();
    ASSERT_TRUE(finished(reopened));
    EXPECT_TRUE(reopened.result());
    // The feed starts over after a shutdown: three lines were counted before it, and none of them
    // remains.
    EXPECT_EQ(hub.state().eventCount(), 0);
    EXPECT_TRUE(hub.state().logLines().empty());
    hub.receiver().ingestLine(R"({"v":"morvi1","phase":"sweep"})");
    EXPECT_EQ(hub.state().runId(), 1);  // the run counter starts again from 0
    hub.shutdown();
}

}  // namespace
