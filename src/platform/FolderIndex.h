#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

// The program's case-blind look at its files: a path as the program writes it is
// found under the spelling stored on disk. Linux file systems tell letter case apart
// and Qt looks names up as spelled, so each folder looked into keeps an index of its
// names in lower case (kept current by the program's own writes and deletes).

// Turns a path as the program writes it ("C:...\Cache\DataSheet\ibm_op.Sh" style,
// backslashes or slashes) into a real path: backslashes become '/', and every
// component that exists on disk under another letter case is found as it is
// stored. Components that do not exist keep the spelling given. Pages are written
// under one spelling and read under another, so every reader and writer of a file
// in the program folder goes through this.
QString ResolvePath(const QString& path);

// Whole-file helpers over ResolvePath, which keep the folders' indexes current.
// ReadBytes gives an empty array when the file cannot be read.
bool FileExists(const QString& path);
qint64 FileLength(const QString& path);  // -1 when missing
// The file a path names, spelled as on disk or not: its information (isFile() true,
// its name as stored, its length), or an empty one when there is no such file. A
// path spelled as on disk takes one look.
QFileInfo StoredFile(const QString& path);
// Its name as stored and its length (-1 and no name when there is no such file). The
// page a FileReplacer has just put in place (within the clock tick) is answered from
// memory, without a look; FileExists and FileLength go through this.
struct StoredName
{
    QString name;
    qint64 length = -1;
};
StoredName StoredFileName(const QString& path);
QByteArray ReadBytes(const QString& path, bool* ok = nullptr);
// The file's bytes as text, what fromCp1252(ReadBytes(path, ok)) gives, read a piece
// at a time straight into the text: no array of a page's bytes is made beside it.
QString ReadCp1252(const QString& path, bool* ok = nullptr);
bool AppendBytes(const QString& path, const QByteArray& bytes);
bool RemoveFile(const QString& path);
bool MakeDir(const QString& path);  // creates missing parents too
