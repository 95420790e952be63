#include "platform/AppPath.h"

#include "platform/Codec.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

const QLatin1String kSaveTempMark(".tw-save-");
constexpr int kSaveTempLetters = 6;
// ReplacePage's scratch file: a name of ReplaceFile's pattern, so a crash's leftover
// is cleared with the others.
const QLatin1String kPageScratch(".page.tw-save-reused");

bool isTempLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

QString saveTempSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix = kSaveTempMark;
    for (int i = 0; i < kSaveTempLetters; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

QString& overridePath()
{
    static QString path;
    return path;
}

QString cleanFolder(QString path)
{
    path.replace(u'\\', u'/');
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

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
struct FolderIndex {
    QHash<QString, QStringList> spellings;
    timespec mtime{};
    bool listedInTick = false;
    // The clock before the first and after the last of the program's own changes
    // made since mtime was read (both 0 when none): the folder's time may have become
    // any in that span.
    qint64 ownFrom = 0;
    qint64 ownTo = 0;
};

struct FolderIndexes {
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

// The folder (as folderKey gives it) and the name of a path: split at its last '/'
// when it is an absolute path with nothing to clean (the program's own paths), else
// through QFileInfo.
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

bool folderTime(const QString& key, timespec* mtime)
{
    struct stat st {};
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

// Keeps a folder's index current across the program's own change of one entry:
// made before the change, done() after it, which the index learns in memory. An
// index that is not current before the change is dropped (the next use lists the
// folder).
class IndexedChange {
public:
    // lookedNow: the change comes right after a lookup of its name in this folder
    // (resolveAbsent), whose look at the folder's time stands for the change's own.
    explicit IndexedChange(const QString& path, bool lookedNow = false)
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

    void done(bool exists)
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

private:
    QString m_key;
    QString m_name;
    bool m_current = false;
    qint64 m_from = 0;
};

// The page a FileReplacer put in place last: answered from memory within the tick of
// its write (what the program did itself it trusts for that long, as the folder
// indexes do), so the size rule after a fetch and the next stock's look at the same
// page ask nothing of the disk. Every change the program makes through this file
// forgets it.
struct PlacedPage {
    QMutex mutex;
    QString asked;   // the path as the writer was given it ('/' for '\')
    QString placed;  // the path it was written to
    qint64 size = -1;
    qint64 at = 0;   // the clock after the write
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

void notePlacedPage(const QString& asked, const QString& placed, qint64 size)
{
    PlacedPage& page = placedPage();
    const QMutexLocker lock(&page.mutex);
    page.asked = asked;
    page.placed = placed;
    page.size = size;
    page.at = clockNow();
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

QString withSlashes(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

// ResolvePath for a path not on disk as spelled (p has '/' only).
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

} // namespace

QString AppPath()
{
    QString path = overridePath();
    if (path.isEmpty()) {
        const QString home = qEnvironmentVariable("TRADEWRIGHT_HOME");
        if (!home.isEmpty()) {
            path = home;
        } else {
            QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (data.isEmpty())
                data = QDir::homePath() + QStringLiteral("/.local/share");
            path = data + QStringLiteral("/Tradewright");
        }
        path = cleanFolder(path);
        overridePath() = path;
    }
    static QString created;
    if (created != path) {
        QDir().mkpath(path);
        created = path;
    }
    return path;
}

void SetAppPath(const QString& path)
{
    overridePath() = cleanFolder(path);
}

QString ResolvePath(const QString& path)
{
    const QString p = withSlashes(path);
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    return resolveAbsent(p);
}

QFileInfo StoredFile(const QString& path)
{
    const QString p = withSlashes(path);
    // The type asked first: the one look answers existence, name and length too.
    QFileInfo info(p);
    if (info.isFile())
        return info;
    if (info.exists())
        return QFileInfo();  // there as spelled, and no file
    const QString resolved = resolveAbsent(p);
    if (resolved == p)
        return QFileInfo();
    info = QFileInfo(resolved);
    return info.isFile() ? info : QFileInfo();
}

StoredName StoredFileName(const QString& path)
{
    if (std::optional<StoredName> placed = placedPageNamed(withSlashes(path)))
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
    if (!good || at == 0)
        return QString();
    text.truncate(at);
    return text;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* why)
{
    return ReplaceFile(ResolvePath(path), bytes, QByteArray(), true, why);
}

bool AppendBytes(const QString& path, const QByteArray& bytes)
{
    forgetPlacedPage();
    // The file as spelled first; only when it is not there is another spelling looked
    // for, and only when there is none is it made (the folder's index learns of it).
    QString file = withSlashes(path);
    QByteArray name = QFile::encodeName(file);
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    std::optional<IndexedChange> change;
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const QString stored = resolveAbsent(file);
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
    QString file = withSlashes(path);
    if (file.isEmpty())
        return false;
    for (int look = 0; look < 2; ++look) {
        IndexedChange change(file);
        if (::unlink(QFile::encodeName(file).constData()) == 0) {
            change.done(false);
            return true;
        }
        const int error = errno;
        change.done(error != ENOENT && error != ENOTDIR);
        if (look > 0 || (error != ENOENT && error != ENOTDIR))
            return false;
        const QString stored = resolveAbsent(file);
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

namespace {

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
    struct stat st {};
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

bool isLive(const struct stat& st)
{
    return liveFiles().contains(fileId(st));
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

// What a test makes of the writes into one folder: the error they fail with, or how
// far they get before they are cut off as by a kill. `off` while lifted.
struct FolderRule {
    QMutex mutex;
    QString folder;  // with a trailing '/'
    qint64 value;
    const qint64 off;
};

FolderRule& writeFailure()
{
    static FolderRule rule{{}, {}, 0, 0};
    return rule;
}

FolderRule& writeInterruption()
{
    static FolderRule rule{{}, {}, -1, -1};
    return rule;
}

// The rule's value for a write into path; `off` outside its folder.
qint64 ruleFor(FolderRule& rule, const QString& path)
{
    const QMutexLocker lock(&rule.mutex);
    return rule.value != rule.off && QFileInfo(path).absoluteFilePath().startsWith(rule.folder) ? rule.value
                                                                                                : rule.off;
}

void setRule(FolderRule& rule, const QString& folder, qint64 value)
{
    const QMutexLocker lock(&rule.mutex);
    rule.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    rule.value = value < 0 ? rule.off : value;
}

// The error a write into path is made to fail with; 0 for none.
int injectedWriteError(const QString& path)
{
    return int(ruleFor(writeFailure(), path));
}

// How many bytes a write into path gets before it is cut off as by a kill; -1: all.
qint64 injectedInterruption(const QString& path)
{
    return ruleFor(writeInterruption(), path);
}

} // namespace

void SetWriteFailure(const QString& folder, int error)
{
    setRule(writeFailure(), folder, error);
}

void SetWriteInterruption(const QString& folder, qint64 bytes)
{
    setRule(writeInterruption(), folder, bytes);
}

struct FileReplacer::Private {
    QString asked;              // the path as given ('/' for '\\' when a page)
    QString path;               // the file written: as given, or a page's spelling on disk
    QByteArray target;
    Kind kind;
    bool sync;
    int fd = -1;
    QByteArray temp;            // the file being written: a new temporary file or the scratch
    bool scratch = false;       // temp is the folder's scratch (claimed), to trade places with target
    off_t scratchSize = 0;      // what the scratch held before: cut to the new length at the end
    bool targetMissing = false; // the scratch's look found no entry of the target's name
    bool lookedUp = false;      // the page's spelling on disk was looked for in its folder's index
    bool opened = false;
    bool finished = false;
    QString failure;
    qint64 size = 0;
    std::optional<IndexedChange> change;  // made before the folder changes
    std::optional<FileId> live;           // temp, while it is being written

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
        const QString stored = resolveAbsent(path);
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
        struct stat old {};
        // Only a lone regular file trades places (a link keeps its meaning through a new file).
        if (const int error = lookAtPage(&old)) {
            targetMissing = error == ENOENT;
            return false;
        }
        if (!S_ISREG(old.st_mode) || old.st_nlink != 1)
            return false;
        const QByteArray scratchPath = QFile::encodeName(folderAndName(path).first + u'/' + kPageScratch);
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
        struct stat st {};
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
        struct stat old {};
        const bool exists = !targetMissing && ::stat(target.constData(), &old) == 0;
        if (exists && S_ISDIR(old.st_mode)) {
            fail(QStringLiteral("%1 is a folder").arg(path));
            return;
        }
        const QString prefix = info.absolutePath() + u'/' + u'.' + info.fileName();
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
        // A replaced file keeps its own permissions.
        if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
            fail(errorText(errno));
    }

    void open()
    {
        opened = true;
        if (const int error = injectedWriteError(path)) {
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
        finished = true;
    }
};

FileReplacer::FileReplacer(const QString& path, Kind kind, bool syncToDisk) : d(std::make_unique<Private>())
{
    d->asked = kind == Kind::Page ? withSlashes(path) : path;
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
    if (const qint64 allowed = injectedInterruption(d->path); allowed >= 0) {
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
    d->finished = true;
    notePlacedPage(d->asked, d->path, d->size);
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

namespace {

struct SaveFailures {
    QMutex mutex;
    QSet<QString> told;  // files whose failure was told and that were not written since
};

SaveFailures& saveFailures()
{
    static SaveFailures failures;
    return failures;
}

} // namespace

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
    // The box waits outside the lock: what runs meanwhile may save again.
    Dialogs::MsgBox(NotWrittenText(key, why.isEmpty() ? errorText(EIO) : why) +
                        QStringLiteral("\r\nWhat you entered is kept and will be written at the next save."),
                    Dialogs::vbOKOnly + Dialogs::vbExclamation);
    return true;
}

bool IsSaveTempName(const QString& fileName)
{
    // "." + a name of at least one character + the mark + the letters.
    const qsizetype markAt = fileName.size() - kSaveTempLetters - kSaveTempMark.size();
    if (markAt < 2 || !fileName.startsWith(u'.') ||
        QStringView(fileName).mid(markAt, kSaveTempMark.size()) != kSaveTempMark)
        return false;
    for (qsizetype i = markAt + kSaveTempMark.size(); i < fileName.size(); ++i) {
        if (!isTempLetter(fileName.at(i)))
            return false;
    }
    return true;
}

int RemoveSaveTemps(const QString& folder)
{
    // One plain listing of the folder (every start looks into each cache folder): only a
    // name that holds the mark is decoded, and only such a name's entry is asked what it
    // is. Whatever is not a folder (a link is followed) goes, as any file of the name.
    const QByteArray dir = QFile::encodeName(ResolvePath(folder)) + '/';
    QList<QByteArray> candidates;
    if (DIR* listing = ::opendir(dir.constData())) {
        const QByteArray mark = QByteArray(kSaveTempMark.data(), kSaveTempMark.size());
        while (const dirent* entry = ::readdir(listing)) {
            if (!std::strstr(entry->d_name, mark.constData())
                || !IsSaveTempName(QFile::decodeName(entry->d_name)))
                continue;
            const QByteArray path = dir + entry->d_name;
            struct stat st {};
            if (entry->d_type == DT_DIR
                || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && ::stat(path.constData(), &st) == 0
                    && S_ISDIR(st.st_mode)))
                continue;
            // A write of this program that is filling it now (a fetch streams its
            // page while the event loop runs) keeps it.
            struct stat own {};
            if (::lstat(path.constData(), &own) == 0 && isLive(own))
                continue;
            candidates.append(path);
        }
        ::closedir(listing);
    }
    int removed = 0;
    for (const QByteArray& path : candidates) {
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}
