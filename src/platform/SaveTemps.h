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
// saves remembered there (the temporaries' name pattern for that file, beside it, and
// owned by this user; no folder and no other file), then forgets them all. A kill
// between any two steps leaves the user's file whole (only the rename replaces it)
// and every temporary file it leaves remembered.
QString SaveJournalPath();
int RemoveRememberedSaveTemps();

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
