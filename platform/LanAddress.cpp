/*
 * machineInterfaces copies each Qt network interface's name, its up, running and loopback flags
 * and its IP addresses into plain Interface values. chooseAddress picks from such a list, so the
 * choice works the same on a live snapshot as on a list built by hand.
 */
#include "platform/LanAddress.h"

#include <QNetworkInterface>

#include <algorithm>
#include <iterator>

namespace lan {

QList<Interface> machineInterfaces() {
    QList<Interface> interfaces;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        Interface seen{interface.name(),
                       bool(flags & QNetworkInterface::IsUp),
                       bool(flags & QNetworkInterface::IsRunning),
                       bool(flags & QNetworkInterface::IsLoopBack),
                       {}};
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            seen.addresses.append(entry.ip());
        interfaces.append(seen);
    }
    return interfaces;
}

QHostAddress chooseAddress(const QList<Interface>& interfaces) {
    // Prefixes are matched case-sensitively at the start of the name: "br-1a2b" is skipped, "eth0"
    // is kept.
    static const char* const virtualPrefixes[] = {"docker",  "veth", "virbr", "br-", "vmnet",
                                                  "vboxnet", "tun",  "tap",   "wg",  "zt"};
    // Interfaces are tried in list order, and the first one with a suitable address wins.
    for (const Interface& interface : interfaces) {
        if (!interface.up || !interface.running || interface.loopback)
            continue;
        if (std::any_of(std::begin(virtualPrefixes), std::end(virtualPrefixes),
                        [&](const char* prefix) {
                            return interface.name.startsWith(QLatin1String(prefix));
                        }))
            continue;
        for (const QHostAddress& ip : interface.addresses) {
            // IPv6 addresses are never returned, nor are 127.x or 169.254.x ones.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() &&
                !ip.isLinkLocal())
                return ip;
        }
    }
    return QHostAddress(QHostAddress::LocalHost);
}

} // namespace lan
