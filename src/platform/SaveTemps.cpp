#include "platform/SaveTemps.h"

#include "platform/FileStoreShared.h"
#include "platform/FolderIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

namespace filestore {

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
    int removed = 0;
    for (const QByteArray& path : candidates) {
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}
