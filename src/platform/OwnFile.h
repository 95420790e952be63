#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// The files of the program's own that it reads and writes in place rather than
// replacing them whole: the journal of saves and the error log. Written on every
// export or every failure, such a file must never lead a write (or a read that is
// mailed on) anywhere else, so it is never reached through a link: it is opened with
// O_NOFOLLOW and O_NONBLOCK and used only when it is a plain file of this user with
// one name. Anything else at its place (a link to a file or a folder, a folder, a
// pipe, another user's file, a second name of a file) is neither followed, read nor
// written but removed without being read (an empty folder too), and a new file is made
// where one is written; what it led to or named is not touched. Each removal is told
// once through the file's notices, which its owner writes to the error log.

// What the owner of one such file is to be told of what stood at its place. The words
// name the file ("The journal of saves"), say what a removal means ("the saves it
// named were not looked at") and what a place that could not be cleared means ("saves
// outside the program's folders are not noted"); the last is said once only.
class OwnFileNotices
{
public:
    OwnFileNotices(QString name, QString replaced, QString kept);

    // What happened since the last call, a line each (CR LF between them); "" for
    // nothing.
    QString take();

private:
    friend class OwnFile;
    void add(const QString& text);
    void replaced(const QString& path, const QString& what);
    void kept(const QString& path, const QString& what, int error);

    const QString m_name;
    const QString m_replaced;
    const QString m_kept;
    QMutex m_mutex;
    QString m_pending;
    bool m_toldKept = false;
};

// One such file, open while the object lives. Read opens it for reading only (a
// missing file stays missing); Append opens it for reading and appending, made
// (0600) when missing. A new file or a removed entry is learnt by the folder's index.
class OwnFile
{
public:
    enum class Mode { Read, Append };

    OwnFile(const QString& path, Mode mode, OwnFileNotices& notices);
    ~OwnFile();
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The system's error when it is not open (ENOENT: there is none).
    int error() const { return m_error; }
    // Its length now; -1 when it is not open or cannot be asked.
    qint64 size() const;
    // Its whole contents from the start; ok false when it could not be read whole.
    QByteArray readAll(bool* ok = nullptr) const { return readFrom(0, ok); }
    // Its contents from byte `from` to its end; ok false when they could not be read.
    QByteArray readFrom(qint64 from, bool* ok = nullptr) const;
    // Appends bytes at its end; false when they did not all go.
    bool append(const QByteArray& bytes);
    // Closes it; false when the system reports a failed write at the close.
    bool close();

private:
    int m_fd = -1;
    int m_error = 0;
};
