#include "Dialer.h"

#include "RegistryStore.h"
#include "Seams.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

// A text setting up to its terminating zero ("" when missing or not a text).
QString readText(const QString& key, const QString& name)
{
    return RegistryStore::queryText(key, name, RegistryStore::ZeroByte::EndsText).value_or(QString());
}

QString command(const char* name)
{
    return readText(QString::fromLatin1(Dialer::ProductKey), QString::fromLatin1(name)).trimmed();
}

// Starts "program args..." with entry appended, without waiting; the command text is
// split like a shell would split plain words and quotes, but no shell runs it.
bool startCommand(const QString& commandLine, const QString& entry)
{
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    if (!entry.isEmpty())
        args << entry;
    return QProcess::startDetached(program, args);
}

}  // namespace

namespace Dialer {

int RouteProbe::activeConnections()
{
    return countDefaultRoutes();
}

QString RouteProbe::defaultEntry()
{
    return readText(QStringLiteral("RemoteAccess"), QStringLiteral("Default"));
}

bool RouteProbe::dial(const QString& entry)
{
    const QString cmd = command("DialCommand");
    return !cmd.isEmpty() && startCommand(cmd, entry);
}

bool RouteProbe::hangUp()
{
    const QString cmd = command("HangupCommand");
    return !cmd.isEmpty() && startCommand(cmd, defaultEntry());
}

bool RouteProbe::isConnected()
{
    return countDefaultRoutes() > 0;
}

bool RouteProbe::canDial()
{
    return !command("DialCommand").isEmpty();
}

bool RouteProbe::canHangUp()
{
    return !command("HangupCommand").isEmpty();
}

Probe& probe()
{
    return seams().dialer;
}

int countDefaultRoutes()
{
    QFile v4(QStringLiteral("/proc/net/route"));
    QFile v6(QStringLiteral("/proc/net/ipv6_route"));
    return countDefaultRoutes(v4.open(QIODevice::ReadOnly) ? v4.readAll() : QByteArray(),
                              v6.open(QIODevice::ReadOnly) ? v6.readAll() : QByteArray());
}

int countDefaultRoutes(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes)
{
    int count = 0;
    // IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ..." in hex, one
    // header line; destination and mask 00000000 is a default route, flag 0x1 says it is up.
    const QList<QByteArray> lines4 = ipv4Routes.split('\n');
    for (int i = 1; i < lines4.size(); ++i) {
        const QList<QByteArray> f = lines4[i].simplified().split(' ');
        if (f.size() < 8 || f[1] != "00000000" || f[7] != "00000000")
            continue;
        bool ok = false;
        const uint flags = f[3].toUInt(&ok, 16);
        if (ok && (flags & 0x1))
            ++count;
    }
    // IPv6: "dest plen src plen next-hop metric refcnt use flags iface", no header; a
    // default route has destination ::/0, is up (0x1) and is no reject route (0x200).
    for (const QByteArray& line : ipv6Routes.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 10 || f[0] != QByteArray(32, '0') || f[1] != "00" || f[9] == "lo")
            continue;
        bool ok = false;
        const uint flags = f[8].toUInt(&ok, 16);
        if (ok && (flags & 0x1) && !(flags & 0x200))
            ++count;
    }
    return count;
}

}  // namespace Dialer
