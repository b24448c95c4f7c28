#include <QNetworkInterface>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "morvi/morvi_hub.h"
#include "morvi/morvi_receiver.h"
#include "morvi_recorder.h"
#include "morvi_test_lines.h"

namespace {

// Every test binds a free port, so parallel test runs and a running application do not meet.
MorviListenConfig freePort(MorviListenScope scope = MorviListenScope::loopback) {
    return MorviListenConfig{scope, 0};
}

bool finished(const QFuture<bool>& future) {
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

void send(const QHostAddress& from, const QHostAddress& to, std::uint16_t port, const std::string& text) {
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(from, 0));
    ASSERT_EQ(sender.writeDatagram(text.data(), static_cast<qint64>(text.size()), to, port),
              static_cast<qint64>(text.size()));
}

TEST(MorviSocketTest, LoopbackDatagramsBecomeStatesInOrder) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    const QFuture<bool> bound = receiver.start();
    ASSERT_TRUE(finished(bound));
    ASSERT_TRUE(bound.result());
    ASSERT_TRUE(receiver.isListening());
    ASSERT_TRUE(recorder.waitForStates(1));  // the state of the bind
    EXPECT_EQ(recorder.states[0].eventCount(), 0);

    const QHostAddress loopback(QHostAddress::LocalHost);
    send(loopback, loopback, receiver.localPort(),
         morviLayerLine(0, "Dense") + "\n" + morviLayerLine(1, "LSTM") + "\n" + morviLayerLine(2, "RNN"));
    send(loopback, loopback, receiver.localPort(), "not a line\n" + morviLayerLine(3, "Dense"));
    ASSERT_TRUE(recorder.waitForStates(5));
    for (std::int64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.states[i + 1].lastIdx(), i);
        EXPECT_EQ(recorder.states[i + 1].eventCount(), i + 1);
    }
    receiver.stop();
    EXPECT_FALSE(receiver.isListening());
}

TEST(MorviSocketTest, DatagramsFromAnotherHostAreDroppedUnlessTheFeedIsOpenedToTheLan) {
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
        const MorviListenConfig config{c.scope, 0};
        EXPECT_EQ(config.acceptsSender(QHostAddress(QString::fromLatin1(c.sender))), c.taken);
    }
    EXPECT_EQ(MorviListenConfig().bindAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(MorviListenConfig().port, 17481);
    EXPECT_EQ((MorviListenConfig{MorviListenScope::lan, 0}.bindAddress()), QHostAddress(QHostAddress::AnyIPv4));

    const QHostAddress foreign = foreignAddress();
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

    send(foreign, loopback, closedFeed.localPort(), morviLayerLine(9, "Dense"));
    send(foreign, foreign, openFeed.localPort(), morviLayerLine(9, "Dense"));
    ASSERT_TRUE(openRecorder.waitForStates(2));
    EXPECT_EQ(openRecorder.states.back().lastIdx(), 9);
    // A loopback datagram sent after the foreign one is the first line the closed feed takes.
    send(loopback, loopback, closedFeed.localPort(), morviLayerLine(1, "Dense"));
    ASSERT_TRUE(closedRecorder.waitForStates(2));
    EXPECT_EQ(closedRecorder.states.back().lastIdx(), 1);
    EXPECT_EQ(closedRecorder.states.back().eventCount(), 1);
}

TEST(MorviSocketTest, AStartOvertakenByStopOrShutdownBindsAndPublishesNothing) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    const QFuture<bool> stopped = receiver.start();
    receiver.stop();
    ASSERT_TRUE(finished(stopped));
    EXPECT_FALSE(stopped.result());
    EXPECT_FALSE(receiver.isListening());

    MorviHub hub(freePort());
    std::vector<MorviState> published;
    QObject::connect(&hub, &MorviHub::stateChanged, &hub, [&](const MorviState& s) { published.push_back(s); });
    const QFuture<bool> acquired = hub.acquire();
    hub.shutdown();
    ASSERT_TRUE(finished(acquired));
    EXPECT_FALSE(acquired.result());
    EXPECT_FALSE(hub.isStarted());
    // A later start of a fresh feed arrives alone.
    const QFuture<bool> again = hub.acquire();
    ASSERT_TRUE(finished(again));
    EXPECT_TRUE(again.result());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !published.empty(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(published.size(), 1u);
    EXPECT_TRUE(recorder.states.empty());
    hub.shutdown();
}

TEST(MorviSocketTest, APortInUseFailsTheStartQuietly) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
    MorviHub hub(MorviListenConfig{MorviListenScope::loopback, holder.localPort()});
    std::vector<MorviState> published;
    QObject::connect(&hub, &MorviHub::stateChanged, &hub, [&](const MorviState& s) { published.push_back(s); });
    const QFuture<bool> acquired = hub.acquire();
    ASSERT_TRUE(finished(acquired));
    EXPECT_FALSE(acquired.result());
    EXPECT_FALSE(hub.isStarted());
    QCoreApplication::processEvents();
    EXPECT_TRUE(published.empty());
}

TEST(MorviSocketTest, TheFeedPortIsBoundByOneSocketAloneAndATakenPortIsReported) {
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
    QObject::connect(&second, &MorviHub::bindFailed, &second,
                     [&](MorviBindFailure failure, std::uint16_t port) { failures.emplace_back(failure, port); });
    const QFuture<bool> acquired = second.acquire();
    ASSERT_TRUE(finished(acquired));
    EXPECT_FALSE(acquired.result());
    EXPECT_EQ(second.bindFailure(), MorviBindFailure::portInUse);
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QFuture<bool> retried = second.acquire();
    ASSERT_TRUE(finished(retried));
    EXPECT_TRUE(retried.result());
    EXPECT_EQ(second.bindFailure(), MorviBindFailure::none);
    second.shutdown();
}

TEST(MorviSocketTest, EveryDatagramPendingAtAReadIsFoldedBeforeItsStatesGoOut) {
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    // What the receiver had folded when each state went out.
    std::vector<std::int64_t> foldedAtEmission;
    QObject::connect(&receiver, &MorviReceiver::stateChanged, &recorder.context,
                     [&] { foldedAtEmission.push_back(receiver.state().eventCount()); });
    const QFuture<bool> bound = receiver.start();
    ASSERT_TRUE(finished(bound));
    ASSERT_TRUE(bound.result());
    ASSERT_TRUE(recorder.waitForStates(1));

    // The burst is sent before the event loop runs again, so it is pending in full at the first read.
    constexpr int kBurst = 50;
    const QHostAddress loopback(QHostAddress::LocalHost);
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(loopback, 0));
    for (int i = 0; i < kBurst; ++i) {
        const std::string line = morviLayerLine(i, "Dense");
        ASSERT_EQ(sender.writeDatagram(line.data(), static_cast<qint64>(line.size()), loopback, receiver.localPort()),
                  static_cast<qint64>(line.size()));
    }
    ASSERT_TRUE(recorder.waitForStates(1 + kBurst));
    EXPECT_EQ(recorder.states.back().eventCount(), kBurst);
    EXPECT_EQ(recorder.states.back().latestByIdx()->size(), static_cast<std::size_t>(kBurst));
    EXPECT_EQ(recorder.states.back().droppedDatagrams(), 0);
    ASSERT_GE(foldedAtEmission.size(), 2u);
    EXPECT_EQ(foldedAtEmission[1], kBurst);
}

TEST(MorviSocketTest, DatagramsTheKernelDropsAreCountedAndPublished) {
#if !defined(Q_OS_LINUX)
    GTEST_SKIP() << "only Linux tells a socket's drops";
#endif
    MorviReceiver receiver(freePort());
    MorviRecorder recorder(receiver);
    const QFuture<bool> bound = receiver.start();
    ASSERT_TRUE(finished(bound));
    ASSERT_TRUE(bound.result());
    ASSERT_TRUE(recorder.waitForStates(1));

    // Far more than a receive buffer holds, sent while the receiver cannot read.
    constexpr int kFlood = 20000;
    const QHostAddress loopback(QHostAddress::LocalHost);
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(loopback, 0));
    const std::string line = morviLayerLine(1, "Dense");
    for (int i = 0; i < kFlood; ++i) {
        sender.writeDatagram(line.data(), static_cast<qint64>(line.size()), loopback, receiver.localPort());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return recorder.states.back().droppedDatagrams() > 0 || recorder.states.back().eventCount() == kFlood; },
        60000));
    if (recorder.states.back().eventCount() == kFlood) {
        GTEST_SKIP() << "the receive buffer held the whole flood";
    }
    const MorviState& counted = recorder.states.back();
    EXPECT_GT(counted.eventCount(), 0);
    EXPECT_LE(counted.eventCount() + counted.droppedDatagrams(), kFlood);
    // A new run keeps the count.
    receiver.ingestLine(R"({"v":"morvi1","phase":"sweep"})");
    EXPECT_EQ(receiver.state().droppedDatagrams(), counted.droppedDatagrams());
}

TEST(MorviHubTest, TheGlowFadesOnTheHubTimerAndReopeningStartsAfresh) {
    MorviHub hub(freePort());
    const QFuture<bool> acquired = hub.acquire();
    ASSERT_TRUE(finished(acquired));
    ASSERT_TRUE(acquired.result());
    EXPECT_TRUE(hub.acquire().result());  // already started

    hub.receiver().ingestLine(morviLayerLine(0, "Dense"));
    hub.receiver().ingestLine(R"({"v":"morvi1","phase":"sweep","label":"A"})");
    hub.receiver().ingestLine(morviLayerLine(0, "Dense"));
    ASSERT_FALSE(hub.state().pulseByIdx()->empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.state().pulseByIdx()->empty(); }, 30000));

    hub.shutdown();
    const QFuture<bool> reopened = hub.acquire();
    ASSERT_TRUE(finished(reopened));
    EXPECT_TRUE(reopened.result());
    EXPECT_EQ(hub.state().eventCount(), 0);
    EXPECT_TRUE(hub.state().logLines().empty());
    hub.receiver().ingestLine(R"({"v":"morvi1","phase":"sweep"})");
    EXPECT_EQ(hub.state().runId(), 1);  // the run counter starts again from 0
    hub.shutdown();
}

}  // namespace
