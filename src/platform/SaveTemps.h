#pragma once

#include <QString>
#include <QtGlobal>

// ReplaceFile's temporary files that a kill left behind, and the writes a test makes
// fail or cut off the way a full disk or a kill would.

// Makes writes fail as a full or read-only disk does, where the disk cannot be made
// so (a test runs as root, whom no folder's permissions stop): while set, every
// FileReplacer (so every ReplaceFile, ReplacePage and WriteFileAtomic) whose file lies
// inside folder fails its first write with the system's text for error (an errno
// value such as ENOSPC or EROFS) and leaves the old file. Error 0 lifts it.
void SetWriteFailure(const QString& folder, int error);
// Makes writes stop as a kill stops them: while set (bytes >= 0), every FileReplacer
// whose file lies inside folder writes at most bytes bytes, then fails, and its
// temporary file stays on disk as far as it got, as the process's end would leave it
// (nothing of the program removes it but the clean-up of interrupted writes). A
// negative count lifts it.
void SetWriteInterruption(const QString& folder, qint64 bytes);

// The journal of saves outside the folders the start's clean-up looks into. A save
// into any folder but the program folder, the folders below its Cache folder and the
// settings file's folder (an export into the user's own folder) is noted in the journal
// "PendingSaves.lst" in the program folder before its temporary file is made, and
// forgotten once that file is gone (renamed into place or removed). At start, once the
// instance lock is held, RemoveRememberedSaveTemps removes the temporary files of the
// saves remembered there (RemoveSaveTempsOf's rule, each folder listed once however
// many of its files are named), then forgets them all. A kill between any two steps
// leaves the user's file whole (only the rename replaces it) and every temporary file
// it leaves remembered.
//
// The journal is never reached through a link: it is opened without following one,
// and what stands at its place that is not a plain file of this user with one name (a
// link to a file or a folder, a folder, a pipe, another user's file) is neither read
// nor written but taken away, and a new journal made; what it named is not looked at.
// Each such replacement is noted once for the error log (TakeSaveJournalNotice).
QString SaveJournalPath();
int RemoveRememberedSaveTemps();
// What the error log is to be told of the journal since the last call (a replacement,
// or a journal that could not be replaced, one line each); "" for nothing. The caller
// writes it to the log.
QString TakeSaveJournalNotice();

// Removes the temporary files of saves into file that a kill left beside it: entries
// named "." + its name + the mark + the letters that are plain files of this user, not
// one that a FileReplacer of this program is filling now. A link, a folder, another
// user's file and another file's temporary stay. Returns how many were removed.
int RemoveSaveTempsOf(const QString& file);

// The steps of a remembered save, in order, for a test that ends a save between two
// of them as a kill would (the hook may end the process). Wrote comes after each
// write; Flushed when the temporary file is written whole and closed.
enum class SaveStep { Remembered, Made, Wrote, Flushed, Placed, Forgotten };
void SetSaveStepHook(void (*hook)(SaveStep step));

// Whether a bare file name is one of ReplaceFile's temporary files.
bool IsSaveTempName(const QString& fileName);
// Removes ReplaceFile's temporary files directly inside folder (not below it), but
// not one that a FileReplacer of this program is writing now. Another copy of the
// program cannot be writing (the instance lock). Returns how many were removed.
int RemoveSaveTemps(const QString& folder);
