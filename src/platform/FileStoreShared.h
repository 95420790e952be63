#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <utility>

#include <sys/stat.h>

// The file store's own pieces that its files share (platform/FolderIndex,
// platform/FileReplacer, platform/SaveTemps and platform/OwnFile), and nothing else
// includes. Each piece
// of state behind them lives once, in the file named at it: a copy per file would let
// the clean-up remove a temporary a writer is still filling, or tell one failed save
// twice.
namespace filestore {

// ReplaceFile's temporary files are named "." + the file's name + kSaveTempMark +
// kSaveTempLetters letters or digits.
inline const QLatin1String kSaveTempMark(".tw-save-");
inline constexpr int kSaveTempLetters = 6;

// ---- FolderIndex.cpp: the case-blind index and the page put in place last

// The path with '/' for every '\'.
QString withSlashes(const QString& path);
// The folder (as folderKey gives it) and the name of a path: split at its last '/'
// when it is an absolute path with nothing to clean (the program's own paths), else
// through QFileInfo.
std::pair<QString, QString> folderAndName(const QString& path);
// ResolvePath for a path not on disk as spelled (p has '/' only).
QString resolveAbsent(const QString& p);

// Keeps a folder's index current across the program's own change of one entry:
// made before the change, done() after it, which the index learns in memory. An
// index that is not current before the change is dropped (the next use lists the
// folder).
class IndexedChange
{
public:
    // lookedNow: the change comes right after a lookup of its name in this folder
    // (resolveAbsent), whose look at the folder's time stands for the change's own.
    explicit IndexedChange(const QString& path, bool lookedNow = false);
    void done(bool exists);

private:
    QString m_key;
    QString m_name;
    bool m_current = false;
    qint64 m_from = 0;
};

// Notes the page a FileReplacer has just put in place (asked: the path as it was
// given), which StoredFileName answers from memory within the clock tick.
void notePlacedPage(const QString& asked, const QString& placed, qint64 size);

// ---- FileReplacer.cpp: the files FileReplacers are writing now

// Whether a FileReplacer of this program is writing the file now (the clean-up passes it by).
bool isLive(const struct stat& st);

// ---- SaveTemps.cpp: the journal of saves outside the folders the start sweeps

// Notes in the journal, before its temporary file is made, that a save into path (as
// the writer spells it) is under way, when path lies in a folder the start's clean-up
// does not look into; true when noted (forgetSave then, once no temporary of it is left).
bool rememberSave(const QString& path);
void forgetSave(const QString& path);
// Tells a test's step hook (SetSaveStepHook) that a remembered save reached step.
void saveStep(int step);

// ---- SaveTemps.cpp: the writes a test makes fail or cut off

// The error a write into path is made to fail with; 0 for none.
int injectedWriteError(const QString& path);
// How many bytes a write into path gets before it is cut off as by a kill; -1: all.
qint64 injectedInterruption(const QString& path);

}  // namespace filestore
