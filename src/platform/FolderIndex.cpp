#include "platform/FolderIndex.h"

#include "platform/Allocator.h"
#include "platform/Codec.h"
#include "platform/FileStoreShared.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One index per folder the resolver has looked into: each name in lower case to the
// spellings stored on disk (sorted; usually one). It is built by one listing and kept
// current by the program's own writes and deletes (ReplaceFile, ReplacePage,
// AppendBytes, RemoveFile), which it learns in memory; it is listed again when the
// folder's modification time (to the nanosecond) is neither the one it last saw nor
// one the program's own changes since then can have given it, so a change made by
// another program is seen. Each own change looks at the folder's time before it (a
// change by another program since the last look is seen there), and not after it:
// the time the change gives the folder lies between the clock read before it (less a
// tick: the file system stamps from a clock that may lag) and the clock read after
// it, and a later look that finds a time in that span takes it as the program's own.
// An index listed in the same clock tick as the folder's last change may miss a
// change made later in that tick: it is listed once more on its next use. A name the
// index gives is checked on disk before it is used, so a deleted file is never
// returned. (A change by another program in the very tick of the program's own
// change there is seen at the folder's next change.)
struct FolderIndex
{
    QHash<QString, QStringList> spellings;
    timespec mtime{};
    bool listedInTick = false;
    // The clock before the first and after the last of the program's own changes
    // made since mtime was read (both 0 when none): the folder's time may have become
    // any in that span.
    qint64 ownFrom = 0;
    qint64 ownTo = 0;
};

struct FolderIndexes
{
    QMutex mutex;
    QHash<QString, FolderIndex> folders;
};

FolderIndexes& folderIndexes()
{
    static FolderIndexes indexes;
    return indexes;
}

QString folderKey(const QString& folder)
{
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    return QDir::cleanPath(dir.startsWith(u'/') ? dir : QDir::currentPath() + u'/' + dir);
}

bool folderTime(const QString& key, timespec* mtime)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(key).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *mtime = st.st_mtim;
    return true;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

qint64 clockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// The tick of the clock the file system stamps a folder's time from: whole seconds
// when it keeps no fraction.
qint64 tickOf(const timespec& mtime)
{
    return mtime.tv_nsec == 0 ? 1000000000LL : 20000000LL;
}

// Whether a change made after this moment could still carry the folder's present time.
bool sameTick(const timespec& mtime)
{
    return clockNow() - nanoseconds(mtime) < tickOf(mtime);
}

// Whether the folder's time mtime is the index's own: the one it saw, or one that
// the program's own changes since then gave it (stamped from a clock that may lag a
// tick behind the one read around them).
bool ownTime(const FolderIndex& index, const timespec& mtime)
{
    if (sameTime(index.mtime, mtime))
        return true;
    const qint64 at = nanoseconds(mtime);
    return index.ownTo != 0 && at >= index.ownFrom - tickOf(mtime) && at <= index.ownTo;
}

void addSpelling(QStringList& list, const QString& name)
{
    const auto at = std::lower_bound(list.begin(), list.end(), name);
    if (at == list.end() || *at != name)
        list.insert(at, name);
}

// The folder's index, listed again when it is not current. Null when the folder
// cannot be read. The caller holds the mutex.
FolderIndex* currentIndex(const QString& key)
{
    FolderIndexes& all = folderIndexes();
    timespec mtime{};
    if (!folderTime(key, &mtime)) {
        all.folders.remove(key);
        return nullptr;
    }
    auto it = all.folders.find(key);
    if (it != all.folders.end() && !it->listedInTick && ownTime(*it, mtime)) {
        it->mtime = mtime;
        it->ownFrom = it->ownTo = 0;
        return &*it;
    }
    FolderIndex index;
    index.mtime = mtime;
    index.listedInTick = sameTick(mtime);
    const QStringList entries =
        QDir(key).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    index.spellings.reserve(entries.size());
    for (const QString& entry : entries)
        addSpelling(index.spellings[entry.toLower()], entry);
    return &*all.folders.insert(key, std::move(index));
}

// The entry of 'folder' whose name equals 'name' without regard to case; the
// exact spelling wins when both exist.
// folderFound, when given, tells whether the folder could be looked into.
QString matchEntry(const QString& folder, const QString& name, bool knownMissing = false, bool* folderFound = nullptr)
{
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (folderFound)
        *folderFound = false;
    if (!knownMissing && QFileInfo::exists(dir + u'/' + name))
        return name;
    FolderIndexes& all = folderIndexes();
    const QMutexLocker lock(&all.mutex);
    FolderIndex* index = currentIndex(folderKey(folder));
    if (!index)
        return QString();
    if (folderFound)
        *folderFound = true;
    const QString lower = name.toLower();
    auto it = index->spellings.constFind(lower);
    if (it != index->spellings.constEnd() && !it->isEmpty() && !QFileInfo::exists(dir + u'/' + it->first())) {
        index->mtime = timespec{};  // gone behind the index's back: list the folder again
        index->ownFrom = index->ownTo = 0;
        index = currentIndex(folderKey(folder));
        if (!index)
            return QString();
        it = index->spellings.constFind(lower);
    }
    return it == index->spellings.constEnd() || it->isEmpty() ? QString() : it->first();
}

// The page a FileReplacer put in place last: answered from memory within the tick of
// its write (what the program did itself it trusts for that long, as the folder
// indexes do), so the size rule after a fetch and the next stock's look at the same
// page ask nothing of the disk. Every change the program makes through this file
// forgets it.
struct PlacedPage
{
    QMutex mutex;
    QString asked;   // the path as the writer was given it ('/' for '\')
    QString placed;  // the path it was written to
    qint64 size = -1;
    qint64 at = 0;  // the clock after the write
};

PlacedPage& placedPage()
{
    static PlacedPage page;
    return page;
}

void forgetPlacedPage()
{
    PlacedPage& page = placedPage();
    const QMutexLocker lock(&page.mutex);
    page.size = -1;
}

// The placed page's stored name and length when path names it and its write was
// within the tick.
std::optional<StoredName> placedPageNamed(const QString& path)
{
    PlacedPage& page = placedPage();
    const QMutexLocker lock(&page.mutex);
    if (page.size < 0 || (path != page.asked && path != page.placed) || clockNow() - page.at >= 20000000LL)
        return std::nullopt;
    return StoredName{QFileInfo(page.placed).fileName(), page.size};
}

}  // namespace

namespace filestore {

QString withSlashes(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

std::pair<QString, QString> folderAndName(const QString& path)
{
    const qsizetype n = path.size();
    const QChar* p = path.constData();
    // "//", or "/." or "/.." ending a part, is for QDir::cleanPath to take out.
    const auto unclean = [&] {
        for (qsizetype i = 0; i + 1 < n; ++i) {
            if (p[i] != u'/' || (p[i + 1] != u'/' && p[i + 1] != u'.'))
                continue;
            if (p[i + 1] == u'/')
                return true;
            qsizetype j = i + 2;
            if (j < n && p[j] == u'.')
                ++j;
            if (j == n || p[j] == u'/')
                return true;
        }
        return false;
    };
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash > 0 && slash + 1 < n && p[0] == u'/' && !unclean())
        return {path.left(slash), path.mid(slash + 1)};
    const QFileInfo info(path);
    return {folderKey(info.path()), info.fileName()};
}

QString resolveAbsent(const QString& p)
{
    // The usual miss: the folder is spelled as on disk and only the file's name is
    // not (or the file is not there). The folder's own check spares the walk from
    // the root, which would find each of its parts as spelled.
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash > 0 && !p.contains(QLatin1String("//"))) {
        const QString folder = p.left(slash);
        const QString name = p.mid(slash + 1);
        if (!name.isEmpty() && name != u"." && name != u"..") {
            bool folderFound = false;  // the index's own look at the folder says whether it is one
            const QString found = matchEntry(folder, name, true, &folderFound);
            if (folderFound)
                return found.isEmpty() ? p : folder + u'/' + found;
        }
    }

    const bool absolute = p.startsWith(u'/');
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString& part : parts) {
        QString name = part;
        if (matching && part != u"." && part != u"..") {
            const QString found = matchEntry(current.isEmpty() ? QString() : current, part);
            if (found.isEmpty())
                matching = false;  // nothing further down can exist
            else
                name = found;
        }
        if (current.isEmpty())
            current = name;
        else if (current.endsWith(u'/'))
            current += name;
        else
            current += u'/' + name;
    }
    if (p.endsWith(u'/') && !current.endsWith(u'/'))
        current += u'/';
    return current;
}

IndexedChange::IndexedChange(const QString& path, bool lookedNow)
{
    std::tie(m_key, m_name) = folderAndName(path);
    FolderIndexes& all = folderIndexes();
    const QMutexLocker lock(&all.mutex);
    const auto it = all.folders.find(m_key);
    if (it == all.folders.end())
        return;
    m_from = clockNow();
    if (lookedNow && it->ownTo == 0) {
        m_current = true;
        return;
    }
    timespec mtime{};
    m_current = folderTime(m_key, &mtime) && ownTime(*it, mtime);
    if (!m_current) {
        all.folders.erase(it);
        return;
    }
    it->mtime = mtime;
    it->ownFrom = it->ownTo = 0;
}

void IndexedChange::done(bool exists)
{
    if (!m_current)
        return;
    FolderIndexes& all = folderIndexes();
    const QMutexLocker lock(&all.mutex);
    const auto it = all.folders.find(m_key);
    if (it == all.folders.end())
        return;
    if (exists) {
        addSpelling(it->spellings[m_name.toLower()], m_name);
    } else {
        const auto entry = it->spellings.find(m_name.toLower());
        if (entry != it->spellings.end() && entry->removeOne(m_name) && entry->isEmpty())
            it->spellings.erase(entry);
    }
    if (it->ownTo == 0)
        it->ownFrom = m_from;
    it->ownTo = clockNow();
    it->listedInTick = false;
}

void notePlacedPage(const QString& asked, const QString& placed, qint64 size)
{
    PlacedPage& page = placedPage();
    const QMutexLocker lock(&page.mutex);
    page.asked = asked;
    page.placed = placed;
    page.size = size;
    page.at = clockNow();
}

}  // namespace filestore

QString ResolvePath(const QString& path)
{
    const QString p = filestore::withSlashes(path);
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    return filestore::resolveAbsent(p);
}

QFileInfo StoredFile(const QString& path)
{
    const QString p = filestore::withSlashes(path);
    // The type asked first: the one look answers existence, name and length too.
    QFileInfo info(p);
    if (info.isFile())
        return info;
    if (info.exists())
        return QFileInfo();  // there as spelled, and no file
    const QString resolved = filestore::resolveAbsent(p);
    if (resolved == p)
        return QFileInfo();
    info = QFileInfo(resolved);
    return info.isFile() ? info : QFileInfo();
}

StoredName StoredFileName(const QString& path)
{
    if (std::optional<StoredName> placed = placedPageNamed(filestore::withSlashes(path)))
        return *placed;
    const QFileInfo info = StoredFile(path);
    return info.isFile() ? StoredName{info.fileName(), info.size()} : StoredName();
}

bool FileExists(const QString& path)
{
    return StoredFileName(path).length >= 0;
}

qint64 FileLength(const QString& path)
{
    return StoredFileName(path).length;
}

QByteArray ReadBytes(const QString& path, bool* ok)
{
    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    QByteArray bytes = file.readAll();
    const bool good = file.error() == QFileDevice::NoError;
    if (ok)
        *ok = good;
    NotePageRead(bytes.size());
    return good ? bytes : QByteArray();
}

QString ReadCp1252(const QString& path, bool* ok)
{
    QFile file(ResolvePath(path));
    const qint64 size = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.size() : -1;
    if (size <= 0 || file.isSequential()) {
        // No length to make the text for (an empty file, a pipe, one that cannot be
        // opened): as the bytes give it.
        file.close();
        return fromCp1252(ReadBytes(path, ok));
    }
    // The pieces are widened from a block that stays in the processor's cache, into the
    // text made for the file's length (grown or cut should the file change meanwhile).
    QString text(qsizetype(size), Qt::Uninitialized);
    std::array<char, 64 * 1024> piece;
    qsizetype at = 0;
    qint64 got = 0;
    while ((got = file.read(piece.data(), qint64(piece.size()))) > 0) {
        if (at + got > text.size())
            text.resize(at + got);
        fromCp1252Into(piece.data(), qsizetype(got), text.data() + at);
        at += qsizetype(got);
    }
    const bool good = got == 0 && file.error() == QFileDevice::NoError;
    if (ok)
        *ok = good;
    NotePageRead(at);
    if (!good || at == 0)
        return QString();
    text.truncate(at);
    return text;
}

bool AppendBytes(const QString& path, const QByteArray& bytes)
{
    forgetPlacedPage();
    // The file as spelled first; only when it is not there is another spelling looked
    // for, and only when there is none is it made (the folder's index learns of it).
    QString file = filestore::withSlashes(path);
    QByteArray name = QFile::encodeName(file);
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    std::optional<filestore::IndexedChange> change;
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const QString stored = filestore::resolveAbsent(file);
        if (stored != file) {
            file = stored;
            name = QFile::encodeName(file);
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        }
        if (fd < 0) {
            change.emplace(file, true);
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        }
    }
    if (fd < 0) {
        if (change)
            change->done(false);
        return false;
    }
    bool written = true;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        done += n;
    }
    if (::close(fd) != 0)
        written = false;
    if (change)
        change->done(true);
    return written;
}

bool RemoveFile(const QString& path)
{
    forgetPlacedPage();
    // The name as spelled first; only when it is not there is another spelling looked for.
    QString file = filestore::withSlashes(path);
    if (file.isEmpty())
        return false;
    for (int look = 0; look < 2; ++look) {
        filestore::IndexedChange change(file);
        if (::unlink(QFile::encodeName(file).constData()) == 0) {
            change.done(false);
            return true;
        }
        const int error = errno;
        change.done(error != ENOENT && error != ENOTDIR);
        if (look > 0 || (error != ENOENT && error != ENOTDIR))
            return false;
        const QString stored = filestore::resolveAbsent(file);
        if (stored == file)
            return false;
        file = stored;
    }
    return false;
}

bool MakeDir(const QString& path)
{
    return QDir().mkpath(ResolvePath(path));
}
