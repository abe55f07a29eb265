#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The address of this machine that phones on the same Wi-Fi can reach.
namespace lan {

// What the choice looks at of each network interface.
struct Interface {
    QString name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The first IPv4 address, not loopback nor link-local, of an interface that is up and running,
// not the loopback and not a bridge or tunnel for containers, virtual machines or VPNs; the
// loopback address when there is none.
QHostAddress chooseAddress(const QList<Interface>& interfaces);
// This machine's interfaces as they are now.
QList<Interface> machineInterfaces();

} // namespace lan
