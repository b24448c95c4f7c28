/*
 * Pins down which texts LanAddressValidator accepts as an address, with and without a port, and
 * which it refuses. Intermediate stands for a text that more typing or trimming can still make
 * whole, Invalid for one that it cannot. The difference matters because a QLineEdit refuses any
 * key that would make its text Invalid. The tables call check() directly, and the last test types
 * into a real field.
 */
#include "lan/ui/lan_address_validator.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lan_address_validator_test {

using Port = LanAddressValidator::Port;
using State = QValidator::State;

struct Case {
    const char* text;
    State state;
};

// Uses EXPECT, so one wrong row does not hide the others, and prints the text in quotes so that
// blanks can be seen.
void expectStates(const std::vector<Case>& cases, Port port) {
    for (const Case& c : cases) {
        EXPECT_EQ(LanAddressValidator::check(QString::fromUtf8(c.text), port), c.state) << '"' << c.text << '"';
    }
}

TEST(LanAddressValidator, AddressFieldsTakeIpv4Ipv6AndHostNamesAndTheirBeginnings) {
    // Digits and dots are judged as IPv4 and never as a host name, so 1234 is Invalid while
    // 192.168.1 may still grow. In 1:2:3:4::5:6:7:8 all eight groups are written out, which leaves
    // none for the double colon to stand for. An IPv4 tail has to come last, so a colon after it
    // is refused. With Port::none a port makes even a good address Invalid.
    expectStates(
        {
            // Nothing typed yet, or blanks around a whole address: still editing.
            {"", State::Intermediate},
            {"   ", State::Intermediate},
            {" 192.168.1.42 ", State::Intermediate},
            // IPv4.
            {"192.168.1.42", State::Acceptable},
            {"0.0.0.0", State::Acceptable},
            {"255.255.255.255", State::Acceptable},
            {"192.168.", State::Intermediate},
            {"192.168.1", State::Intermediate},
            {"192.168.1.256", State::Invalid},
            {"192.168.01.2", State::Invalid},
            {"1.2.3.4.5", State::Invalid},
            {"1..2.3", State::Invalid},
            {".1.2.3", State::Invalid},
            {"1234", State::Invalid},
            {"192.168.1.42:17483", State::Invalid},
            // IPv6.
            {"::", State::Acceptable},
            {"::1", State::Acceptable},
            {"fe80::1", State::Acceptable},
            {"fe80::1%eth0", State::Acceptable},
            {"2001:db8:0:0:0:0:0:1", State::Acceptable},
            {"::ffff:192.0.2.7", State::Acceptable},
            {":", State::Intermediate},
            {"fe80:", State::Intermediate},
            {"2001:db8", State::Intermediate},
            {"fe80::1%", State::Intermediate},
            {"::ffff:192.0.", State::Intermediate},
            {":::", State::Invalid},
            {"1::2::3", State::Invalid},
            {"12345::1", State::Invalid},
            {"fe80::g", State::Invalid},
            {"1:2:3:4:5:6:7:8:9", State::Invalid},
            {"1:2:3:4:5:6:7:8:", State::Invalid},
            {"1:2:3:4::5:6:7:8", State::Invalid},
            {"::1.2.3.4:5", State::Invalid},
            {":1", State::Invalid},
            {"[::1]", State::Invalid},
            // Host names.
            {"sim-desk", State::Acceptable},
            {"desk.local", State::Acceptable},
            {"desk.local.", State::Acceptable},
            {"x1.lan", State::Acceptable},
            {"sim-", State::Intermediate},
            {"-desk", State::Invalid},
            {"sim-.local", State::Invalid},
            {"desk..local", State::Invalid},
            {".local", State::Invalid},
            {"my desk", State::Invalid},
            {"desk_1", State::Invalid},
            {"desk/1", State::Invalid},
            {"bürо", State::Invalid},
            {"desk:17483", State::Invalid},
        },
        Port::none);
}

TEST(LanAddressValidator, LongNamesAreRefusedPastTheirLimits) {
    const QString label63(63, u'a');
    // Three labels of 63, one of 61 and three dots make 189 + 61 + 3 = 253 characters, the longest
    // name accepted.
    const QString name253 = label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(61, u'b');
    EXPECT_EQ(LanAddressValidator::check(label63, Port::none), State::Acceptable);
    EXPECT_EQ(LanAddressValidator::check(label63 + u'a', Port::none), State::Invalid);
    EXPECT_EQ(LanAddressValidator::check(name253, Port::none), State::Acceptable);
    // A closing dot does not count towards the 253.
    EXPECT_EQ(LanAddressValidator::check(name253 + u'.', Port::none), State::Acceptable);
    // The last label grows to 62, still within its own limit of 63, so only the total of 254 can
    // be the reason for the refusal.
    EXPECT_EQ(LanAddressValidator::check(name253 + u'b', Port::none), State::Invalid);
}

TEST(LanAddressValidator, AFieldWithAPortTakesItAfterTheAddress) {
    // An IPv6 address needs brackets before it can take a port, since its own colons would be
    // confused with the port's; without a port it may stand bare. Ports up to 65535 pass, 65536
    // does not, and neither does a leading zero as in 080. An open bracket or a closing colon is
    // only unfinished, so typing can go on.
    expectStates(
        {
            {"192.168.1.42", State::Acceptable},
            {"192.168.1.42:17482", State::Acceptable},
            {"sim-desk:1", State::Acceptable},
            {"desk.local:65535", State::Acceptable},
            {"[fe80::1]:17482", State::Acceptable},
            {"[::1]", State::Acceptable},
            {"fe80::1", State::Acceptable},
            {"192.168.1.42:", State::Intermediate},
            {"[fe80::1", State::Intermediate},
            {"[fe80::1]:", State::Intermediate},
            {"[", State::Intermediate},
            {"192.168.1.42:65536", State::Invalid},
            {"192.168.1.42:080", State::Invalid},
            {"192.168.1.42:17a", State::Invalid},
            {"sim-desk:port", State::Invalid},
            {"[fe80::1]17482", State::Invalid},
            {"[fe80::g]:1", State::Invalid},
            {"[::1]:99999", State::Invalid},
            {"192.168.1.42:1:2", State::Invalid},
        },
        Port::optional);
}

TEST(LanAddressValidator, ALineEditRefusesKeysThatBreakTheAddressAndTrimsOnReturn) {
    QLineEdit field;
    LanAddressValidator validator;
    // setValidator() does not take ownership, so the validator stays a local of the test.
    field.setValidator(&validator);
    QTest::keyClicks(&field, "192.168.1.42 x");
    // The blank after the address is let in as Intermediate, but the x after it would make the
    // text Invalid and is dropped.
    EXPECT_EQ(field.text(), "192.168.1.42 ");
    EXPECT_FALSE(field.hasAcceptableInput());
    // On Return a QLineEdit offers unacceptable text to the validator's fixup(), and here that
    // removes the blank.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), "192.168.1.42");
    EXPECT_TRUE(field.hasAcceptableInput());

    field.clear();
    QTest::keyClicks(&field, "desk local");
    // The blank is kept because it might be the last key. Each letter of "local" would then put a
    // blank inside the name, so all five are refused.
    EXPECT_EQ(field.text(), "desk ");
}

}  // namespace lan_address_validator_test
