#include "platform/OwnFile.h"

#include "platform/FileStoreShared.h"
#include "platform/ServerText.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcOwnFile, "tradewright.platform.ownfile")

namespace {

// What an entry that is not a file of the program's own is, in words.
QString whatItIs(const QByteArray& path, const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        // The target as one line of the log, whatever its name holds.
        return QStringLiteral("a link to ") +
               (n > 0 ? QStringLiteral("\"%1\"").arg(ShownServerLine(QFile::decodeName(QByteArray(target, n))))
                      : QStringLiteral("?"));
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("a special file (a pipe, a socket or a device)");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("a file of another user (%1)").arg(st.st_uid);
    return QStringLiteral("a file with %1 names").arg(st.st_nlink);
}

// Whether an open entry is a file this program may read and write in place: a plain
// file of this user with no other name.
bool ownFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Takes away the entry at path that is no file of the program's own (it is not
// followed or opened), an empty folder too. False when it stays (errno says why).
bool removeForeign(const QString& file, const QByteArray& path)
{
    filestore::IndexedChange change(file);
    const bool removed =
        ::unlink(path.constData()) == 0 || ((errno == EISDIR || errno == EPERM) && ::rmdir(path.constData()) == 0);
    const int error = errno;
    change.done(!removed);
    errno = error;
    return removed;
}

}  // namespace

OwnFileNotices::OwnFileNotices(QString name, QString replaced, QString kept)
    : m_name(std::move(name)), m_replaced(std::move(replaced)), m_kept(std::move(kept))
{}

QString OwnFileNotices::take()
{
    const QMutexLocker lock(&m_mutex);
    return std::exchange(m_pending, QString());
}

void OwnFileNotices::add(const QString& text)
{
    qCWarning(lcOwnFile).noquote() << text;
    const QMutexLocker lock(&m_mutex);
    if (m_pending.isEmpty())
        m_pending = text;
    else
        m_pending += QStringLiteral("\r\n") + text;
}

void OwnFileNotices::replaced(const QString& path, const QString& what)
{
    add(QStringLiteral("%1 %2 was %3 instead of a file of this program's own: it was replaced, and %4.")
            .arg(m_name, path, what, m_replaced));
}

void OwnFileNotices::kept(const QString& path, const QString& what, int error)
{
    {
        // A folder with files in it stays: said once.
        const QMutexLocker lock(&m_mutex);
        if (std::exchange(m_toldKept, true))
            return;
    }
    add(QStringLiteral("%1 %2 is %3 instead of a file of this program's own, and could not be replaced (%4): %5.")
            .arg(m_name, path, what, QString::fromLocal8Bit(::strerror(error)), m_kept));
}

OwnFile::OwnFile(const QString& path, Mode mode, OwnFileNotices& notices)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocked by a pipe put in its place; a link is not followed.
    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR | O_APPEND) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_fd = ::open(name.constData(), flags);
        if (m_fd < 0 && errno == ENOENT && mode == Mode::Append) {
            // A new file: the folder's index learns of it.
            filestore::IndexedChange change(path);
            m_fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0600);
            const int error = errno;
            change.done(m_fd >= 0);
            errno = error;
            if (m_fd < 0 && errno == EEXIST)
                continue;  // made in between: looked at again
        }
        struct stat st
        {};
        if (m_fd >= 0) {
            if (::fstat(m_fd, &st) == 0 && ownFile(st)) {
                ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
                m_error = 0;
                return;
            }
            ::close(std::exchange(m_fd, -1));
            m_error = EEXIST;
        } else {
            m_error = errno;
            if (m_error != ELOOP && m_error != EISDIR && m_error != ENXIO && m_error != EACCES)
                return;  // ENOENT among them
        }
        // Something else stands there: looked at, never followed. The program's own
        // file that cannot be opened is left as it is.
        if (::lstat(name.constData(), &st) != 0) {
            m_error = errno;
            return;
        }
        if (ownFile(st))
            return;
        const QString what = whatItIs(name, st);
        if (!removeForeign(path, name)) {
            m_error = errno;
            notices.kept(path, what, m_error);
            return;
        }
        notices.replaced(path, what);
    }
    m_error = ENOENT;
}

OwnFile::~OwnFile()
{
    close();
}

qint64 OwnFile::size() const
{
    struct stat st
    {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray OwnFile::readFrom(qint64 from, bool* ok) const
{
    if (ok)
        *ok = false;
    if (m_fd < 0 || from < 0)
        return {};
    QByteArray bytes;
    const qint64 expected = size() - from;
    if (expected > 0)
        bytes.reserve(qsizetype(expected));
    char buffer[65536];
    for (off_t at = off_t(from);;) {
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        bytes.append(buffer, n);
        at += n;
    }
    if (ok)
        *ok = true;
    return bytes;
}

bool OwnFile::append(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done == bytes.size();
}

bool OwnFile::close()
{
    return m_fd < 0 || ::close(std::exchange(m_fd, -1)) == 0;
}
