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

// Whether a bare file name is one of ReplaceFile's temporary files.
bool IsSaveTempName(const QString& fileName);
// Removes ReplaceFile's temporary files directly inside folder (not below it), but
// not one that a FileReplacer of this program is writing now. Another copy of the
// program cannot be writing (the instance lock). Returns how many were removed.
int RemoveSaveTemps(const QString& folder);
