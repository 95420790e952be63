#include "platform/SaveTemps.h"

#include "platform/AppPath.h"
#include "platform/FileReplacer.h"
#include "platform/FileStoreShared.h"
#include "platform/FolderIndex.h"
#include "platform/OwnFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
// settings file's folder. A save anywhere else is remembered. The program folder may
// be given relative to the working folder ($TRADEWRIGHT_HOME): it is made whole, as
// folder is, or the journal's own rewrite (made while the journal is held) would wait
// for itself to note it there.
bool sweptAtStart(const QString& folder)
{
    const QString app = absoluteClean(AppPath());
    const QString cache = app + QStringLiteral("/Cache");
    return folder == app || folder == cache || folder.startsWith(cache + u'/') ||
           folder == absoluteClean(QFileInfo(RegistryStore::filePath()).absolutePath());
}

// The name of a save's temporary files up to their letters: "." + the file's name +
// the mark.
QByteArray tempPrefix(const QByteArray& fileName)
{
    return '.' + fileName + QByteArray(filestore::kSaveTempMark.data(), filestore::kSaveTempMark.size());
}

// Removes, in one listing of dir (with its '/'), the temporary files of the saves whose
// prefixes (tempPrefix) are given: entries named by a prefix and the letters that are
// plain files of this user, and none that a writer of this program is filling now. A
// link, a folder, another user's file and another file's temporary stay. How many went.
int removeTempsIn(const QByteArray& dir, const QSet<QByteArray>& prefixes)
{
    QList<QByteArray> ours;
    DIR* listing = ::opendir(dir.constData());
    if (!listing)
        return 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.size() <= filestore::kSaveTempLetters)
            continue;
        const QByteArray prefix = name.left(name.size() - filestore::kSaveTempLetters);
        if (!prefixes.contains(prefix) || !std::all_of(name.cbegin() + prefix.size(), name.cend(),
                                                       [](char c) { return isTempLetter(QLatin1Char(c)); }))
            continue;
        const QByteArray path = dir + name;
        struct stat st
        {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            !filestore::isLive(st))
            ours.append(path);
    }
    ::closedir(listing);
    return removeAll(ours);
}

// ---- the journal's own file: a plain file of this user, never followed through a link

// What the log is to be told of the journal and has not been yet (TakeSaveJournalNotice).
OwnFileNotices& journalNotices()
{
    static OwnFileNotices notices(QStringLiteral("The journal of saves"),
                                  QStringLiteral("the saves it named were not looked at"),
                                  QStringLiteral("saves outside the program's folders are not noted"));
    return notices;
}

// The journal's bytes; empty when there is none or it was no journal (read false
// then, and also when it cannot be read).
QByteArray readJournal(const QString& path, bool* read)
{
    *read = false;
    const OwnFile journal(path, OwnFile::Mode::Read, journalNotices());
    return journal.isOpen() ? journal.readAll(read) : QByteArray();
}

bool appendJournal(const QString& path, const QByteArray& line)
{
    OwnFile journal(path, OwnFile::Mode::Append, journalNotices());
    const bool appended = journal.append(line);
    return journal.close() && appended;
}

}  // namespace

QString SaveJournalPath()
{
    return AppPath() + u'/' + kJournalName;
}

int RemoveRememberedSaveTemps()
{
    const QMutexLocker lock(&journalMutex());
    const QByteArray journal = QFile::encodeName(SaveJournalPath());
    bool read = false;
    const QByteArray lines = readJournal(SaveJournalPath(), &read);
    if (!read)
        return 0;
    // One listing per folder, however many of its files the journal names.
    QHash<QByteArray, QSet<QByteArray>> byFolder;
    for (const QByteArray& line : lines.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray file = QByteArray::fromPercentEncoding(line);
        const qsizetype slash = file.lastIndexOf('/');
        if (slash < 0 || slash + 1 >= file.size())
            continue;
        byFolder[file.left(slash + 1)].insert(tempPrefix(file.mid(slash + 1)));
    }
    int removed = 0;
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it)
        removed += removeTempsIn(it.key(), it.value());
    if (::unlink(journal.constData()) != 0 && errno != ENOENT)
        qCWarning(lcSaveTemps).noquote() << "could not remove" << SaveJournalPath() << ::strerror(errno);
    return removed;
}

QString TakeSaveJournalNotice()
{
    return journalNotices().take();
}

int RemoveSaveTempsOf(const QString& file)
{
    const QByteArray path = QFile::encodeName(absoluteClean(file));
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || slash + 1 >= path.size())
        return 0;
    return removeTempsIn(path.left(slash + 1), {tempPrefix(path.mid(slash + 1))});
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
    if (!appendJournal(SaveJournalPath(), journalLine(file))) {
        // The save goes on: a kill during it would leave its temporary file for the
        // next export of the same file to remove.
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
    QByteArray lines = readJournal(journal, &read);
    qsizetype at = lines.startsWith(line) ? 0 : lines.indexOf('\n' + line);
    if (!read || at < 0)
        return;
    if (!lines.startsWith(line))
        ++at;  // past the line break before it
    lines.remove(at, line.size());
    // The journal lies in the program folder, whose saves are not remembered.
    QString why;
    if (lines.isEmpty() ? ::unlink(QFile::encodeName(journal).constData()) != 0
                        : !ReplaceFile(journal, lines, QByteArray(), false, &why))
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
