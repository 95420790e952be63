#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Real servers from Debian's packages, unpacked by scripts/interop-servers into a folder
// of the build (never installed), started by a test as its own process on a loopback
// port with a private config, and stopped when the test ends.
namespace interop {

// The folder the servers were unpacked into: $TW_INTEROP_ROOT, else build/interop/root
// of the source tree.
QString root();
// A path inside root(): "usr/sbin/nginx" -> "/.../root/usr/sbin/nginx".
QString inRoot(const QString& relative);
// True under CI (CI=true): a server that cannot be had is a failure there, elsewhere the
// test is skipped with a word on how to get the servers.
bool required();
// A loopback port that was free a moment ago.
quint16 freePort();
// Writes text into dir/name with every "@KEY@" replaced by its value; the file's path.
QString writeConfig(const QString& dir, const QString& name, QString text, const QHash<QString, QString>& values);

// One server process. The library path covers the unpacked folder, so its binaries
// find the libraries unpacked beside them.
class ServerProcess
{
public:
    ServerProcess();
    ~ServerProcess();  // stops the server
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // program: absolute, or relative to root(). False (with error()) when it does not
    // start.
    bool start(const QString& program, const QStringList& args, const QHash<QString, QString>& env = {},
               const QString& workDir = {});
    // Waits until 127.0.0.1:port (or [::1]:port) takes connections, the process ends or
    // timeoutMs pass.
    bool waitForPort(quint16 port, int timeoutMs = 15000, bool ipv6 = false);
    // Terminates the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
    void stop();
    bool running() const;
    // What the server printed so far (stdout and stderr), for a failure's message.
    QByteArray output();
    QString error() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    QString m_error;
};

}  // namespace interop

// Fails under CI and skips elsewhere when the unpacked server binary is missing.
#define TW_NEED_SERVER(relativePath)                                                                                   \
    do {                                                                                                               \
        const QString twServerPath = interop::inRoot(QStringLiteral(relativePath));                                    \
        if (!QFileInfo(twServerPath).isExecutable()) {                                                                 \
            if (interop::required())                                                                                   \
                FAIL() << "server missing: " << qPrintable(twServerPath) << " (scripts/interop-servers)";              \
            GTEST_SKIP() << "server missing: " << qPrintable(twServerPath) << "; scripts/interop-servers fetches it";  \
        }                                                                                                              \
    } while (false)
