#pragma once

#include <QByteArray>
#include <QDir>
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
QString unpacked();
// That folder as the servers see it, the path to give them in their configs and
// environments. The folder sits inside the checkout, and the folder above a checkout may
// be one only its owner can enter (mode 0700: what mktemp -d makes, /root, a home
// folder), which a server that has become news or nobody then cannot pass through to
// start its helpers or load its libraries. So where ServerProcess starts each server in a
// mount namespace of its own (under root: PrivateMounts::possible()), the folder is bound
// there onto a folder of this test program's own in the temporary folder, which every
// user may pass through, and is hidden at its own path: a server reaches it only that
// way, whatever the modes above the checkout, and every run shows it. Elsewhere a server
// runs as the caller and root() is unpacked().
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
// The configuration templates of tests/interop/conf: "nginx/nginx.conf" -> its path, its
// text ("" when it cannot be read).
QString confPath(const QString& relative);
QString confText(const QString& relative);

// The users a server looks up, from a passwd and a group file of the test's own that
// nss_wrapper (preloaded) shows the server instead of the machine's, so the machine's
// users (an "ftp" or "news" of its own, other ids, other homes) never count. Under root
// every name given is the unprivileged "nobody" (uid and gid 65534) unless ownIds gives
// it ids of its own; otherwise every name is the caller itself. Homes are /nonexistent
// unless homes names one.
struct PrivateUsers
{
    QString passwd;
    QString group;
    QString user;  // the unprivileged one: "nobody" under root, else the caller
    QString groupName;
    uint uid = 0;  // of user
    uint gid = 0;
    // LD_PRELOAD, NSS_WRAPPER_PASSWD and NSS_WRAPPER_GROUP for the server's environment.
    QHash<QString, QString> environment() const;
};
PrivateUsers privateUsers(const QString& dir, const QStringList& names, const QHash<QString, uint>& ownIds = {},
                          const QHash<QString, QString>& homes = {});

// The mount namespace a server runs in (see root()). A server that keeps files at fixed
// paths of the machine (a run folder, a spool, a file it reads whatever its config says)
// has files and folders of the test stand in for those paths there: the machine's own
// are neither read nor written, and the stand-ins go when the server ends.
class PrivateMounts
{
public:
    // Whether servers run in namespaces: root, and unshare makes one here.
    static bool possible();
    // standIn is bound over path in the namespace, when path exists on this machine: one
    // that does not cannot be read anyway. A stand-in may lie in root().
    void replace(const QString& path, const QString& standIn);
    // The same with an empty folder or file, made at scratch.
    void hide(const QString& path, const QString& scratch);
    // A host name of the namespace's own (a UTS namespace as well).
    void setHostName(const QString& name) { m_hostName = name; }
    bool changesNothing() const { return m_binds.isEmpty() && m_hostName.isEmpty(); }
    // The launcher's arguments that start program in the namespace: root() bound first,
    // then the stand-ins; loader (the loader's variables, LD_PRELOAD and LD_LIBRARY_PATH,
    // naming files in root()) is set for program alone, after the binds.
    QStringList arguments(const QString& program, const QStringList& args, const QHash<QString, QString>& loader) const;
    static QString launcher();

private:
    QStringList m_binds;  // stand-in, path, stand-in, path, ...
    QString m_hostName;
};

// One server process, in a mount namespace of its own where PrivateMounts::possible().
// The library path covers the unpacked folder, so its binaries find the libraries
// unpacked beside them; HOME is the working folder (or /nonexistent), never the caller's.
class ServerProcess
{
public:
    ServerProcess();
    ~ServerProcess();  // stops the server
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // program: absolute, or relative to root(). mounts: the stand-ins the server needs
    // (a server given some cannot run where there are no namespaces). False (with
    // error()) when it does not start.
    bool start(const QString& program, const QStringList& args, const QHash<QString, QString>& env = {},
               const QString& workDir = {}, const PrivateMounts& mounts = {});
    // Waits until the process has ended, at most timeoutMs; true when it ended with
    // exit code 0 (error() says why not).
    bool finish(int timeoutMs);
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

// The version check pointed at a server on 127.0.0.1:port that is no web server (a
// file or news server, which greets first and stays open): it ends on the greeting,
// told as a reply without a status line from that host, and says nothing else.
void expectTheVersionCheckEndsOnTheGreeting(quint16 port);

}  // namespace interop

// Fails under CI and skips elsewhere when the unpacked server binary is missing.
#define TW_NEED_SERVER(relativePath)                                                                                   \
    do {                                                                                                               \
        const QString twServerPath = QDir(interop::unpacked()).filePath(QStringLiteral(relativePath));                 \
        if (!QFileInfo(twServerPath).isExecutable()) {                                                                 \
            if (interop::required())                                                                                   \
                FAIL() << "server missing: " << qPrintable(twServerPath) << " (scripts/interop-servers)";              \
            GTEST_SKIP() << "server missing: " << qPrintable(twServerPath) << "; scripts/interop-servers fetches it";  \
        }                                                                                                              \
    } while (false)
