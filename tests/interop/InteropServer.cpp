#include "InteropServer.h"

#include "TestDoubles.h"

#include "core/VersionCheck.h"
#include "platform/Sites.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace interop {

namespace {

// Where root() is in the servers' namespaces: a folder of this test program's own in the
// temporary folder that every user may pass through, holding the mount point "root" and
// the empty folder "hidden" that is bound over the unpacked folder's own path. In the test
// program's own namespace both stay empty; they go when it ends.
struct Reachable
{
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("tw-servers-XXXXXX"))};
    bool made = false;

    Reachable()
    {
        made = dir.isValid() && QDir().mkpath(dir.filePath(QStringLiteral("root"))) &&
               QDir().mkpath(dir.filePath(QStringLiteral("hidden")));
        for (const QString& path : {dir.path(), dir.filePath(QStringLiteral("root"))})
            made = made && ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
    }
};

Reachable& reachable()
{
    static Reachable folder;
    return folder;
}

// A path under root() as it lies on this program's own side.
QString onDisk(const QString& path)
{
    const QString seen = root() + u'/';
    return path.startsWith(seen) ? unpacked() + u'/' + path.mid(seen.size()) : path;
}

}  // namespace

QString unpacked()
{
    const QString fromEnv = qEnvironmentVariable("TW_INTEROP_ROOT");
    return fromEnv.isEmpty() ? QStringLiteral(TW_INTEROP_ROOT) : fromEnv;
}

QString root()
{
    return PrivateMounts::possible() ? reachable().dir.filePath(QStringLiteral("root")) : unpacked();
}

QString inRoot(const QString& relative)
{
    return QDir(root()).filePath(relative);
}

bool required()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString writeConfig(const QString& dir, const QString& name, QString text, const QHash<QString, QString>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
    const QString path = QDir(dir).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return path;
}

QString confPath(const QString& relative)
{
    // The templates sit beside the tests' fixtures in the source tree.
    return QDir::cleanPath(QStringLiteral(TW_FIXTURES "/../interop/conf/") + relative);
}

QString confText(const QString& relative)
{
    QFile file(confPath(relative));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QHash<QString, QString> PrivateUsers::environment() const
{
    // nss_wrapper, unpacked with the servers.
    return {{QStringLiteral("LD_PRELOAD"), inRoot(QStringLiteral("usr/lib/x86_64-linux-gnu/libnss_wrapper.so"))},
            {QStringLiteral("NSS_WRAPPER_PASSWD"), passwd},
            {QStringLiteral("NSS_WRAPPER_GROUP"), group}};
}

PrivateUsers privateUsers(const QString& dir, const QStringList& names, const QHash<QString, uint>& ownIds,
                          const QHash<QString, QString>& homes)
{
    const bool root = geteuid() == 0;
    PrivateUsers users;
    users.uid = root ? 65534 : uint(getuid());
    users.gid = root ? 65534 : uint(getgid());
    const passwd* me = root ? nullptr : getpwuid(getuid());
    users.user = root ? QStringLiteral("nobody") : QString::fromLocal8Bit(me ? me->pw_name : "tester");
    users.groupName = root ? QStringLiteral("nogroup") : users.user;
    QString passwdText = QStringLiteral("root:x:0:0:root:/root:/bin/sh\n");
    QString groupText = QStringLiteral("root:x:0:\n");
    QStringList all = names;
    if (!all.contains(users.user))
        all << users.user;
    for (const QString& name : all) {
        const uint uid = ownIds.value(name, users.uid);
        const uint gid = ownIds.value(name, users.gid);
        passwdText += QStringLiteral("%1:x:%2:%3:%1:%4:/usr/sbin/nologin\n")
                          .arg(name)
                          .arg(uid)
                          .arg(gid)
                          .arg(homes.value(name, QStringLiteral("/nonexistent")));
        groupText += QStringLiteral("%1:x:%2:\n").arg(name).arg(gid);
    }
    if (users.groupName != users.user)
        groupText += QStringLiteral("%1:x:%2:\n").arg(users.groupName).arg(users.gid);
    users.passwd = writeConfig(dir, QStringLiteral("passwd"), passwdText, {});
    users.group = writeConfig(dir, QStringLiteral("group"), groupText, {});
    return users;
}

bool PrivateMounts::possible()
{
    // Asked once a test program: a container may refuse root its namespaces.
    static const bool can = [] {
        if (geteuid() != 0 || !QFileInfo(launcher()).isExecutable() || !reachable().made)
            return false;
        QProcess probe;
        probe.start(launcher(), {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                 QStringLiteral("/bin/true")});
        return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }();
    return can;
}

QString PrivateMounts::launcher()
{
    return QStringLiteral("/usr/bin/unshare");
}

void PrivateMounts::replace(const QString& path, const QString& standIn)
{
    if (QFileInfo::exists(path))
        m_binds << standIn << path;
}

void PrivateMounts::hide(const QString& path, const QString& scratch)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (info.isDir()) {
        QDir().mkpath(scratch);
    } else {
        QDir().mkpath(QFileInfo(scratch).absolutePath());
        QFile(scratch).open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    replace(path, scratch);
}

QStringList PrivateMounts::arguments(const QString& program, const QStringList& args,
                                     const QHash<QString, QString>& loader) const
{
    QStringList all{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
    if (!m_hostName.isEmpty())
        all << QStringLiteral("--uts");
    all << QStringLiteral("/bin/sh") << confPath(QStringLiteral("namespace.sh"));
    if (!m_hostName.isEmpty())
        all << QStringLiteral("-h") << m_hostName;
    for (auto it = loader.begin(); it != loader.end(); ++it)
        all << QStringLiteral("-e") << it.key() + u'=' + it.value();
    // The unpacked folder onto root(), then hidden at its own path.
    all << unpacked() << root() << reachable().dir.filePath(QStringLiteral("hidden")) << unpacked();
    all << m_binds << QStringLiteral("--") << (QFileInfo(program).isAbsolute() ? program : inRoot(program)) << args;
    return all;
}

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(const QString& program, const QStringList& args, const QHash<QString, QString>& env,
                          const QString& workDir, const PrivateMounts& mounts)
{
    stop();
    m_output.clear();
    m_error.clear();
    const bool isolated = PrivateMounts::possible();
    if (!isolated && !mounts.changesNothing()) {
        m_error = QStringLiteral("the server needs a mount namespace of its own (root and unshare)");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString r = root();
    QString libs = r + "/usr/lib/x86_64-linux-gnu:" + r + "/lib/x86_64-linux-gnu:" + r + "/usr/lib";
    if (environment.contains(QStringLiteral("LD_LIBRARY_PATH")))
        libs += QLatin1Char(':') + environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libs);
    // The servers and the scripts they run (INN's perl among them) speak in the C
    // locale whatever the test's own is: a locale the machine lacks makes perl warn
    // on its output, which would reach the client as the server's answer.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    // Nothing of the caller's home: a server that looks there finds its own folder.
    environment.insert(QStringLiteral("HOME"), workDir.isEmpty() ? QStringLiteral("/nonexistent") : workDir);
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    // The loader passes over a preload it cannot find with a word on the server's output,
    // and the server would then read the machine's users.
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    if (!preload.isEmpty() && !QFileInfo::exists(onDisk(preload))) {
        m_error = QStringLiteral("missing: %1 (scripts/interop-servers)").arg(onDisk(preload));
        m_process.reset();
        return false;
    }
    QString path = QFileInfo(program).isAbsolute() ? program : inRoot(program);
    QStringList all = args;
    if (isolated) {
        // The loader's variables name files in root(), there only after the binds: the
        // launcher and its mounts run without them.
        QHash<QString, QString> loader;
        for (const QString& name : {QStringLiteral("LD_PRELOAD"), QStringLiteral("LD_LIBRARY_PATH")}) {
            if (environment.contains(name))
                loader.insert(name, environment.value(name));
            environment.remove(name);
        }
        all = mounts.arguments(path, args, loader);
        path = PrivateMounts::launcher();
    }
    m_process->setProcessEnvironment(environment);
    if (!workDir.isEmpty())
        m_process->setWorkingDirectory(workDir);
    m_process->start(path, all);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(path, m_process->errorString());
        return false;
    }
    return true;
}

bool ServerProcess::waitForPort(quint16 port, int timeoutMs, bool ipv6)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QHostAddress address(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(address, port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        // A server that forks into the background ends its first process at once: only
        // a process that ended with an error is a failure here.
        if (m_process && m_process->state() == QProcess::NotRunning && m_process->exitCode() != 0) {
            m_error = QStringLiteral("the server ended with code %1").arg(m_process->exitCode());
            return false;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("nothing listens on port %1 after %2 ms").arg(port).arg(timeoutMs);
    return false;
}

bool ServerProcess::finish(int timeoutMs)
{
    if (!m_process)
        return false;
    if (!m_process->waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("still running after %1 ms").arg(timeoutMs);
        return false;
    }
    if (m_process->exitStatus() != QProcess::NormalExit) {
        m_error = QStringLiteral("ended by a signal");
        return false;
    }
    if (m_process->exitCode() != 0) {
        m_error = QStringLiteral("ended with code %1").arg(m_process->exitCode());
        return false;
    }
    return true;
}

void ServerProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_output += m_process->readAll();
    m_process.reset();
}

bool ServerProcess::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QByteArray ServerProcess::output()
{
    if (m_process)
        m_output += m_process->readAll();
    return m_output;
}

void expectTheVersionCheckEndsOnTheGreeting(quint16 port)
{
    Sites::Override(Site::Maker, QStringLiteral("127.0.0.1"), port);
    test::dialogs().reset();
    VersionCheck check;
    check.setTimeoutMs(20000);
    EXPECT_EQ(check.Run(), VersionCheck::Result::Failed);
    QStringList boxes;
    for (const auto& shown : test::dialogs().shown)
        boxes << shown.prompt;
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The version could not be read from 127.0.0.1:%1: the reply has no "
                                                "HTTP status line.")
                                     .arg(port)});
}

}  // namespace interop
