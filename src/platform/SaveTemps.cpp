#include "platform/SaveTemps.h"

#include "platform/AppPath.h"
#include "platform/FileReplacer.h"
#include "platform/FileStoreShared.h"
#include "platform/FolderIndex.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSaveTemps, "tradewright.platform.savetemps")

namespace {

bool isTempLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// What a test makes of the writes into one folder: the error they fail with, or how
// far they get before they are cut off as by a kill. `off` while lifted.
struct FolderRule
{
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
    return rule.value != rule.off && QFileInfo(path).absoluteFilePath().startsWith(rule.folder) ? rule.value : rule.off;
}

void setRule(FolderRule& rule, const QString& folder, qint64 value)
{
    const QMutexLocker lock(&rule.mutex);
    rule.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    rule.value = value < 0 ? rule.off : value;
}

// Removes the temporary files found; how many went (one that stays is said in the log).
int removeAll(const QList<QByteArray>& paths)
{
    int removed = 0;
    for (const QByteArray& path : paths) {
        if (::unlink(path.constData()) == 0)
            ++removed;
        else
            qCWarning(lcSaveTemps).noquote() << "could not remove" << QFile::decodeName(path) << ::strerror(errno);
    }
    return removed;
}

// ---- the journal of saves outside the swept folders

const QLatin1String kJournalName("PendingSaves.lst");

// The journal is read and written by one save at a time.
QMutex& journalMutex()
{
    static QMutex mutex;
    return mutex;
}

std::atomic<void (*)(SaveStep)> g_stepHook{nullptr};

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A file's line in the journal: its name's bytes on disk, percent-encoded, so that any
// name (one with a line break in it) is one line.
QByteArray journalLine(const QString& file)
{
    return QFile::encodeName(file).toPercentEncoding("/") + '\n';
}

// The folders RemoveInterruptedSaves looks into at every start: the program folder,
// the folders below its Cache folder (the pages, reports and help pages) and the
// settings file's folder. A save anywhere else is remembered.
bool sweptAtStart(const QString& folder)
{
    const QString app = QDir::cleanPath(AppPath());
    const QString cache = app + QStringLiteral("/Cache");
    return folder == app || folder == cache || folder.startsWith(cache + u'/') ||
           folder == absoluteClean(QFileInfo(RegistryStore::filePath()).absolutePath());
}

// Removes the temporary files of a save into file (the bytes of its path): the files
// beside it named "." + its name + the mark + the letters that are plain files of this
// user, and none that a writer of this program is filling now. How many went.
int removeTempsOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0 || slash + 1 >= file.size())
        return 0;
    const QByteArray dir = file.left(slash + 1);
    const QByteArray prefix =
        '.' + file.mid(slash + 1) + QByteArray(filestore::kSaveTempMark.data(), filestore::kSaveTempMark.size());
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    QList<QByteArray> ours;
    if (DIR* listing = ::opendir(dir.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name.size() != prefix.size() + filestore::kSaveTempLetters || !name.startsWith(prefix) ||
                !std::all_of(name.cbegin() + prefix.size(), name.cend(), letter))
                continue;
            const QByteArray path = dir + name;
            struct stat st
            {};
            if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                !filestore::isLive(st))
                ours.append(path);
        }
        ::closedir(listing);
    }
    return removeAll(ours);
}

}  // namespace

QString SaveJournalPath()
{
    return AppPath() + u'/' + kJournalName;
}

int RemoveRememberedSaveTemps()
{
    const QMutexLocker lock(&journalMutex());
    const QString journal = SaveJournalPath();
    bool read = false;
    const QByteArray lines = ReadBytes(journal, &read);
    if (!read)
        return 0;
    int removed = 0;
    QSet<QByteArray> done;
    for (const QByteArray& line : lines.split('\n')) {
        if (line.isEmpty() || done.contains(line))
            continue;
        done.insert(line);
        removed += removeTempsOf(QByteArray::fromPercentEncoding(line));
    }
    if (!RemoveFile(journal))
        qCWarning(lcSaveTemps).noquote() << "could not remove" << journal;
    return removed;
}

void SetSaveStepHook(void (*hook)(SaveStep step))
{
    g_stepHook.store(hook);
}

namespace filestore {

bool rememberSave(const QString& path)
{
    const QString file = absoluteClean(path);
    if (sweptAtStart(QFileInfo(file).path()))
        return false;
    const QMutexLocker lock(&journalMutex());
    if (!AppendBytes(SaveJournalPath(), journalLine(file))) {
        // The save goes on: a kill during it would leave its temporary file for the
        // next export into that folder to remove.
        qCWarning(lcSaveTemps).noquote() << "could not note the save of" << file << "in" << SaveJournalPath();
        return false;
    }
    return true;
}

void forgetSave(const QString& path)
{
    const QByteArray line = journalLine(absoluteClean(path));
    const QMutexLocker lock(&journalMutex());
    const QString journal = SaveJournalPath();
    bool read = false;
    QByteArray lines = ReadBytes(journal, &read);
    qsizetype at = lines.startsWith(line) ? 0 : lines.indexOf('\n' + line);
    if (!read || at < 0)
        return;
    if (!lines.startsWith(line))
        ++at;  // past the line break before it
    lines.remove(at, line.size());
    // The journal lies in the program folder, whose saves are not remembered.
    QString why;
    if (lines.isEmpty() ? !RemoveFile(journal) : !ReplaceFile(ResolvePath(journal), lines, QByteArray(), false, &why))
        qCWarning(lcSaveTemps).noquote() << "could not forget the save of" << path << "in" << journal << why;
}

void saveStep(int step)
{
    if (void (*hook)(SaveStep) = g_stepHook.load())
        hook(SaveStep(step));
}

int injectedWriteError(const QString& path)
{
    return int(ruleFor(writeFailure(), path));
}

// How many bytes a write into path gets before it is cut off as by a kill; -1: all.
qint64 injectedInterruption(const QString& path)
{
    return ruleFor(writeInterruption(), path);
}

}  // namespace filestore

void SetWriteFailure(const QString& folder, int error)
{
    setRule(writeFailure(), folder, error);
}

void SetWriteInterruption(const QString& folder, qint64 bytes)
{
    setRule(writeInterruption(), folder, bytes);
}

bool IsSaveTempName(const QString& fileName)
{
    // "." + a name of at least one character + the mark + the letters.
    const qsizetype markAt = fileName.size() - filestore::kSaveTempLetters - filestore::kSaveTempMark.size();
    if (markAt < 2 || !fileName.startsWith(u'.') ||
        QStringView(fileName).mid(markAt, filestore::kSaveTempMark.size()) != filestore::kSaveTempMark)
        return false;
    for (qsizetype i = markAt + filestore::kSaveTempMark.size(); i < fileName.size(); ++i) {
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
        const QByteArray mark = QByteArray(filestore::kSaveTempMark.data(), filestore::kSaveTempMark.size());
        while (const dirent* entry = ::readdir(listing)) {
            if (!std::strstr(entry->d_name, mark.constData()) || !IsSaveTempName(QFile::decodeName(entry->d_name)))
                continue;
            const QByteArray path = dir + entry->d_name;
            struct stat st
            {};
            if (entry->d_type == DT_DIR || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                                            ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)))
                continue;
            // A write of this program that is filling it now (a fetch streams its
            // page while the event loop runs) keeps it.
            struct stat own
            {};
            if (::lstat(path.constData(), &own) == 0 && filestore::isLive(own))
                continue;
            candidates.append(path);
        }
        ::closedir(listing);
    }
    return removeAll(candidates);
}
