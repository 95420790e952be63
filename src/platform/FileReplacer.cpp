#include "platform/FileReplacer.h"

#include "platform/Dialogs.h"
#include "platform/FileStoreShared.h"
#include "platform/FolderIndex.h"
#include "platform/SaveTemps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// ReplacePage's scratch file: a name of ReplaceFile's pattern, so a crash's leftover
// is cleared with the others.
const QLatin1String kPageScratch(".page.tw-save-reused");

QString saveTempSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix = filestore::kSaveTempMark;
    for (int i = 0; i < filestore::kSaveTempLetters; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

// A set shared by the writers of every thread.
template <typename Key>
class SharedSet
{
public:
    // False when key was in it already.
    bool insert(const Key& key)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_keys.contains(key))
            return false;
        m_keys.insert(key);
        return true;
    }
    void remove(const Key& key)
    {
        const QMutexLocker lock(&m_mutex);
        m_keys.remove(key);
    }
    bool contains(const Key& key)
    {
        const QMutexLocker lock(&m_mutex);
        return m_keys.contains(key);
    }

private:
    QMutex m_mutex;
    QSet<Key> m_keys;
};

// The folders' scratch files a FileReplacer is writing now.
SharedSet<QByteArray>& scratchClaims()
{
    static SharedSet<QByteArray> claims;
    return claims;
}

bool claimScratch(const QByteArray& scratch)
{
    return scratchClaims().insert(scratch);
}

void releaseScratch(const QByteArray& scratch)
{
    scratchClaims().remove(scratch);
}

// The files FileReplacers are writing now (new temporaries and claimed scratches), by
// device and inode: the clean-up of interrupted writes passes them by.
using FileId = QPair<quint64, quint64>;

SharedSet<FileId>& liveFiles()
{
    static SharedSet<FileId> files;
    return files;
}

FileId fileId(const struct stat& st)
{
    return FileId(quint64(st.st_dev), quint64(st.st_ino));
}

std::optional<FileId> noteLive(int fd)
{
    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    liveFiles().insert(fileId(st));
    return fileId(st);
}

void forgetLive(std::optional<FileId>& id)
{
    if (id)
        liveFiles().remove(*id);
    id.reset();
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

}  // namespace

namespace filestore {

bool isLive(const struct stat& st)
{
    return liveFiles().contains(fileId(st));
}

}  // namespace filestore

struct FileReplacer::Private
{
    QString asked;  // the path as given ('/' for '\\' when a page)
    QString path;   // the file written: as given, or a page's spelling on disk
    QByteArray target;
    Kind kind;
    bool sync;
    int fd = -1;
    QByteArray temp;             // the file being written: a new temporary file or the scratch
    bool scratch = false;        // temp is the folder's scratch (claimed), to trade places with target
    off_t scratchSize = 0;       // what the scratch held before: cut to the new length at the end
    bool targetMissing = false;  // the scratch's look found no entry of the target's name
    bool lookedUp = false;       // the page's spelling on disk was looked for in its folder's index
    bool opened = false;
    bool finished = false;
    QString failure;
    qint64 size = 0;
    std::optional<filestore::IndexedChange> change;  // made before the folder changes
    std::optional<FileId> live;                      // temp, while it is being written
    QString remembered;  // the path the journal holds for this save (one outside the swept folders)

    // A step of a remembered save, for a test that ends it there.
    void step(SaveStep s) const
    {
        if (!remembered.isEmpty())
            filestore::saveStep(int(s));
    }
    // The save has left no temporary file: the journal forgets it.
    void forget()
    {
        if (!remembered.isEmpty())
            filestore::forgetSave(remembered);
        remembered.clear();
    }

    bool fail(const QString& text)
    {
        if (failure.isEmpty())
            failure = text;
        return false;
    }

    // A page's look at its own name, which the write needs (its kind, its links and its
    // permissions): when the name is not there as spelled, the spelling stored on disk
    // is looked for (the folder's index) and the page written under it. 0 or the error.
    int lookAtPage(struct stat* old)
    {
        if (::lstat(target.constData(), old) == 0)
            return 0;
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            return error;
        const QString stored = filestore::resolveAbsent(path);
        lookedUp = true;
        if (stored == path)
            return error;
        path = stored;
        target = QFile::encodeName(path);
        return ::lstat(target.constData(), old) == 0 ? 0 : errno;
    }

    // The page's own way: the folder's scratch, written over from the start. False
    // when that way is not open to this page (then the Save way is taken).
    bool openScratch()
    {
        struct stat old
        {};
        // Only a lone regular file trades places (a link keeps its meaning through a new file).
        if (const int error = lookAtPage(&old)) {
            targetMissing = error == ENOENT;
            return false;
        }
        if (!S_ISREG(old.st_mode) || old.st_nlink != 1)
            return false;
        const QByteArray scratchPath = QFile::encodeName(filestore::folderAndName(path).first + u'/' + kPageScratch);
        if (!claimScratch(scratchPath))
            return false;
        change.emplace(path);  // before the scratch may be made
        // Not cut to nothing on opening: the new bytes are written over the old and only
        // what is left beyond them is cut, so no blocks are freed and taken again (and the
        // file system does not flush a file emptied and written again when it is closed).
        fd = ::open(scratchPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            releaseScratch(scratchPath);
            change.reset();
            return false;
        }
        temp = scratchPath;
        scratch = true;
        struct stat st
        {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
            return fail(errorText(errno == 0 ? EIO : errno));
        live = fileId(st);  // the one look serves the clean-up's list too
        liveFiles().insert(*live);
        scratchSize = st.st_size;
        if ((st.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errorText(errno));
        return true;
    }

    // A new temporary file beside the target.
    void openTemp()
    {
        const QFileInfo info(path);
        struct stat old
        {};
        const bool exists = !targetMissing && ::stat(target.constData(), &old) == 0;
        if (exists && S_ISDIR(old.st_mode)) {
            fail(QStringLiteral("%1 is a folder").arg(path));
            return;
        }
        const QString prefix = info.absolutePath() + u'/' + u'.' + info.fileName();
        // A save into a folder the start's clean-up does not look into is remembered
        // before its temporary file exists, so a kill leaves none that is not.
        if (filestore::rememberSave(path)) {
            remembered = path;
            step(SaveStep::Remembered);
        }
        change.emplace(path, lookedUp);  // before the temporary file changes the folder
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            const QByteArray name = QFile::encodeName(prefix + saveTempSuffix());
            // A new file gets the usual permissions (the umask applies).
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                temp = name;
            else if (errno != EEXIST) {
                fail(errorText(errno));  // not a clash of names: the folder cannot be written
                return;
            }
        }
        if (fd < 0) {
            fail(QStringLiteral("no free temporary name beside %1").arg(path));
            return;
        }
        step(SaveStep::Made);
        // A replaced file keeps its own permissions.
        if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
            fail(errorText(errno));
    }

    void open()
    {
        opened = true;
        if (const int error = filestore::injectedWriteError(path)) {
            fail(errorText(error));
            return;
        }
        if (!(kind == Kind::Page && openScratch()) && failure.isEmpty() && fd < 0)
            openTemp();
        if (fd >= 0 && !live)
            live = noteLive(fd);
    }

    // What a kill does to a write under way: the file being written stays on disk as
    // far as it got, and nothing of this writer removes it any more.
    void cutOff()
    {
        ::close(fd);
        fd = -1;
        forgetLive(live);
        if (scratch)
            releaseScratch(temp);
        scratch = false;
        temp.clear();
        remembered.clear();  // the journal keeps it, as after a kill
        fail(QStringLiteral("the write into %1 was cut off").arg(path));
    }

    // Closes and removes the file being written; the target stays as it is.
    void discard()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        forgetLive(live);
        if (!temp.isEmpty())
            ::unlink(temp.constData());
        if (scratch)
            releaseScratch(temp);
        if (change)
            change->done(QFileInfo::exists(path));
        change.reset();
        forget();
        finished = true;
    }
};

FileReplacer::FileReplacer(const QString& path, Kind kind, bool syncToDisk) : d(std::make_unique<Private>())
{
    d->asked = kind == Kind::Page ? filestore::withSlashes(path) : path;
    d->path = d->asked;
    d->target = QFile::encodeName(d->path);
    d->kind = kind;
    d->sync = syncToDisk;
}

FileReplacer::~FileReplacer()
{
    if (d)
        abandon();
}

FileReplacer::FileReplacer(FileReplacer&&) noexcept = default;
FileReplacer& FileReplacer::operator=(FileReplacer&& other) noexcept
{
    if (this != &other) {
        if (d)
            abandon();
        d = std::move(other.d);
    }
    return *this;
}

bool FileReplacer::write(QByteArrayView bytes)
{
    return write(bytes, QByteArrayView());
}

bool FileReplacer::write(QByteArrayView bytes, QByteArrayView more)
{
    if (d->finished || !d->failure.isEmpty())
        return false;
    if (!d->opened)
        d->open();
    if (!d->failure.isEmpty())
        return false;
    if (const qint64 allowed = filestore::injectedInterruption(d->path); allowed >= 0) {
        const qint64 room = std::max<qint64>(0, allowed - d->size);
        if (bytes.size() + more.size() > room) {
            const QByteArray whole = bytes.toByteArray() + more.toByteArray();
            if (room > 0 && ::write(d->fd, whole.constData(), std::size_t(room)) == ssize_t(room))
                d->size += room;
            d->cutOff();
            return false;
        }
    }
    iovec parts[2] = {{const_cast<char*>(bytes.data()), std::size_t(bytes.size())},
                      {const_cast<char*>(more.data()), std::size_t(more.size())}};
    iovec* part = parts;
    int count = 2;
    while (count > 0) {
        if (part->iov_len == 0) {
            ++part;
            --count;
            continue;
        }
        const ssize_t n = ::writev(d->fd, part, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return d->fail(errorText(n < 0 ? errno : ENOSPC));
        d->size += n;
        // What went out comes off the front of the parts.
        std::size_t done = std::size_t(n);
        while (count > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --count;
        }
        if (count > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    d->step(SaveStep::Wrote);
    return true;
}

bool FileReplacer::commit(QString* why)
{
    const auto failed = [&] {
        d->discard();
        if (why)
            *why = d->failure;
        return false;
    };
    if (d->finished) {
        if (why)
            *why = QStringLiteral("already put in place or given up");
        return false;
    }
    if (!d->opened)
        d->open();
    if (!d->failure.isEmpty())
        return failed();
    const int fd = d->fd;
    d->fd = -1;
    bool written = true;
    if (d->scratch && d->scratchSize > off_t(d->size))
        written = ::ftruncate(fd, off_t(d->size)) == 0;
    if (written && d->sync)
        written = ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        d->fail(errorText(error));
        return failed();
    }
    d->step(SaveStep::Flushed);
    bool placed;
    if (d->scratch) {
        placed = ::renameat2(AT_FDCWD, d->temp.constData(), AT_FDCWD, d->target.constData(), RENAME_EXCHANGE) == 0;
        // No exchange on this file system (or the page went meanwhile): a plain rename.
        if (!placed && (errno == EINVAL || errno == ENOSYS || errno == ENOENT))
            placed = ::rename(d->temp.constData(), d->target.constData()) == 0;
    } else {
        placed = ::rename(d->temp.constData(), d->target.constData()) == 0;
    }
    if (!placed) {
        d->fail(errorText(errno));
        return failed();
    }
    forgetLive(d->live);
    if (d->scratch)
        releaseScratch(d->temp);
    d->change->done(true);
    d->change.reset();
    d->step(SaveStep::Placed);
    const bool remembered = !d->remembered.isEmpty();
    d->forget();
    if (remembered)
        filestore::saveStep(int(SaveStep::Forgotten));
    d->finished = true;
    filestore::notePlacedPage(d->asked, d->path, d->size);
    return true;
}

void FileReplacer::abandon()
{
    if (!d->finished)
        d->discard();
}

bool FileReplacer::failed() const
{
    return !d->failure.isEmpty();
}

QString FileReplacer::failure() const
{
    return d->failure;
}

qint64 FileReplacer::size() const
{
    return d->size;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, const QByteArray& tail, bool syncToDisk, QString* why)
{
    FileReplacer file(path, FileReplacer::Kind::Save, syncToDisk);
    file.write(bytes, tail);
    return file.commit(why);
}

bool ReplacePage(const QString& path, const QByteArray& bytes, const QByteArray& tail, QString* why)
{
    FileReplacer page(path, FileReplacer::Kind::Page);
    page.write(bytes, tail);
    return page.commit(why);
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* why)
{
    return ReplaceFile(ResolvePath(path), bytes, QByteArray(), true, why);
}

namespace {

struct SaveFailures
{
    QMutex mutex;
    QSet<QString> told;  // files whose failure was told and that were not written since
};

SaveFailures& saveFailures()
{
    static SaveFailures failures;
    return failures;
}

}  // namespace

QString NotWrittenText(const QString& path, const QString& why)
{
    return QStringLiteral("The file ") + path + QStringLiteral(" could not be written.\r\n") + why;
}

bool ReportSave(const QString& path, bool written, const QString& why)
{
    const QString key = QDir::cleanPath(QString(path).replace(u'\\', u'/'));
    {
        SaveFailures& f = saveFailures();
        const QMutexLocker lock(&f.mutex);
        if (written) {
            f.told.remove(key);
            return false;
        }
        if (f.told.contains(key))
            return false;
        f.told.insert(key);
    }
    // A save may fail inside an update pass that nobody watches (the update timer on a
    // full disk): the box tells without waiting, so the pass goes on. It is shown
    // outside the lock, a box for each file, the next failure of that file in its place.
    Dialogs::Notice(QStringLiteral("ReportSave:") + key,
                    NotWrittenText(key, why.isEmpty() ? errorText(EIO) : why) +
                        QStringLiteral("\r\nWhat you entered is kept and will be written at the next save."),
                    Dialogs::vbOKOnly + Dialogs::vbExclamation);
    return true;
}
