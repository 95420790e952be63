#include "InteropServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace interop {

QString root()
{
    const QString fromEnv = qEnvironmentVariable("TW_INTEROP_ROOT");
    return fromEnv.isEmpty() ? QStringLiteral(TW_INTEROP_ROOT) : fromEnv;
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

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(const QString& program, const QStringList& args, const QHash<QString, QString>& env,
                          const QString& workDir)
{
    stop();
    m_output.clear();
    m_error.clear();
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
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    m_process->setProcessEnvironment(environment);
    if (!workDir.isEmpty())
        m_process->setWorkingDirectory(workDir);
    const QString path = QFileInfo(program).isAbsolute() ? program : inRoot(program);
    m_process->start(path, args);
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

}  // namespace interop
