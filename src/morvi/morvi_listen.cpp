/*
 * Turns one environment variable into a listen scope, which then decides both the address to bind
 * and which senders are accepted, so the two choices agree.
 */
#include "morvi/morvi_listen.h"

#include <QtGlobal>

MorviListenConfig MorviListenConfig::fromEnvironment() {
    MorviListenConfig config;
    if (qEnvironmentVariable("ZZ_MORVI_LISTEN") == QLatin1String("lan")) {
        config.scope = MorviListenScope::lan;
    }
    return config;
}

QHostAddress MorviListenConfig::bindAddress() const {
    return scope == MorviListenScope::lan ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
}

bool MorviListenConfig::acceptsSender(const QHostAddress& sender) const {
    return scope == MorviListenScope::lan || sender.isLoopback();
}
