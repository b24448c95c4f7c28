#pragma once

#include <QValidator>

// Lets an address field hold only what an IPv4 or IPv6 address or a host name can be. Text that can still grow
// into one (an empty field, "192.168.", "fe80::") is Intermediate; surrounding blanks are Intermediate too and
// fixup() trims them. With Port::optional the field also takes "host:port", "a.b.c.d:port" and "[v6]:port".
class LanAddressValidator : public QValidator {
    Q_OBJECT

public:
    enum class Port { none, optional };

    explicit LanAddressValidator(Port port = Port::none, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The same check without a field; what validate() answers for `text`.
    static State check(const QString& text, Port port);

private:
    Port m_port;
};
