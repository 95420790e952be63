#include "core/ErrorLog.h"

#include "core/Settings.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/FileReplacer.h"
#include "platform/OwnFile.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <array>

namespace {

Q_LOGGING_CATEGORY(lcErrorLog, "tradewright.core.errorlog")

// Reading ErrorTraping goes through the settings store, whose own faults are
// logged here too: a nested call writes its entry but never asks the user.
bool g_inLogError = false;

const QLatin1String kHyphens("--------------");
// Where an entry other than the first begins: a line of exactly the hyphens, then its
// time (a description of several lines may hold a line of hyphens, hardly that too).
const QByteArray kEntryStart = QByteArrayLiteral("\n--------------\r\nTime: ");

// The line that follows an entry cut short (the program was killed while it wrote
// the entry): the next entry goes after it, and a reading of the log shows it after a
// cut last entry.
const QByteArray kCutMark = QByteArrayLiteral("[This entry was cut short.]\r\n");

// What ends a log whose last entry was cut short: a line end where the cut left the
// last line open, and the mark. "" for a log that ends where an entry ends (after its
// "Where: " line, or after the mark) and for an empty one. end is the log's end from
// the start of its last line (or the whole log).
QByteArray cutEnding(QByteArrayView end)
{
    if (end.isEmpty())
        return {};
    if (end.endsWith("\r\n")) {
        const QByteArrayView lines = end.chopped(2);
        const QByteArrayView last = end.sliced(lines.lastIndexOf('\n') + 1);
        if (last.startsWith("Where: ") || last == kCutMark)
            return {};
    }
    return (end.endsWith('\n') ? QByteArray() : end.endsWith('\r') ? QByteArray("\n") : QByteArray("\r\n")) + kCutMark;
}

// The log's end from the start of its last line, read from the end (the whole log
// when that line is as long); "" when it cannot be read.
QByteArray lastLine(const OwnFile& log, qint64 size)
{
    for (qint64 want = 1024;; want *= 16) {
        const qint64 from = std::max<qint64>(0, size - want);
        bool read = false;
        const QByteArray end = log.readFrom(from, &read);
        if (!read)
            return {};
        if (from == 0 || !end.endsWith("\r\n") || end.chopped(2).contains('\n'))
            return end;
    }
}

// One writer at a time: a trim reads the log and puts its newest part in place.
QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}

OwnFileNotices& logNotices()
{
    static OwnFileNotices notices(QStringLiteral("The error log"),
                                  QStringLiteral("nothing it led to or held was read or changed"),
                                  QStringLiteral("errors are not logged"));
    return notices;
}

// The entry's lines 1 to 5 (the notice shows them) and the "Where: " line. A text
// cut to fit the log says so at its end.
struct Entry
{
    QString head;
    QString where;
    QByteArray record() const { return toCp1252(head + rt::CrLf + where + rt::CrLf); }
    qint64 size() const { return head.size() + where.size() + 2 * rt::CrLf.size(); }
};

Entry makeEntry(QString description, float number, QString source, QString tag)
{
    // The time of day as a US system clock shows it, "1:05:09 PM".
    const QString time = QLocale::c().toString(Clock::Now().time(), QStringLiteral("h:mm:ss AP"));
    const auto build = [&] {
        return Entry{kHyphens + rt::CrLf + QStringLiteral("Time: ") + time + rt::CrLf +
                         QStringLiteral("Description:   ") + description + rt::CrLf +
                         QStringLiteral("Number:        ") + rt::SingleText(number) + rt::CrLf +
                         QStringLiteral("Source:         ") + source,
                     QStringLiteral("Where: ") + tag};
    };
    // Each character is one byte of the log. An entry the log cannot hold loses the
    // end of its longest text, the cut said where it was made.
    Entry entry = build();
    const std::array<QString*, 3> texts{&description, &source, &tag};
    for (std::size_t i = 0; i < texts.size() && entry.size() > ErrorLogCap; ++i) {
        QString* longest = *std::max_element(texts.begin(), texts.end(),
                                             [](const QString* a, const QString* b) { return a->size() < b->size(); });
        const auto note = [](qsizetype leftOut) {
            return QStringLiteral(" ... [cut to fit the error log: %1 characters left out]").arg(leftOut);
        };
        const qsizetype keep =
            std::max<qsizetype>(0, longest->size() - (entry.size() - ErrorLogCap) - note(longest->size()).size());
        *longest = longest->left(keep) + note(longest->size() - keep);
        entry = build();
    }
    return entry;
}

// The newest whole entries of the log that take at most room bytes.
QByteArray newestEntries(const QByteArray& log, qint64 room)
{
    if (room <= 0)
        return {};
    if (log.size() <= room)
        return log;
    const qsizetype at = log.indexOf(kEntryStart, log.size() - qsizetype(room) - 1);
    return at < 0 ? QByteArray() : log.mid(at + 1);
}

void writeRecord(const QByteArray& record)
{
    const QMutexLocker lock(&logMutex());
    const QString path = ResolvePath(ErrorLogPath());
    OwnFile log(path, OwnFile::Mode::Append, logNotices());
    if (!log.isOpen())
        return;  // a log that cannot be written loses the entry without a word
    const qint64 size = log.size();
    // An entry cut short by a kill is ended first: the new one starts on a line of its
    // own and never reads as part of it.
    const QByteArray ending = size > 0 ? cutEnding(lastLine(log, size)) : QByteArray();
    if (size < 0 || size + ending.size() + record.size() <= ErrorLogCap) {
        log.append(ending + record);
        return;
    }
    // Past the cap: the oldest whole entries go, down to the low mark with this one,
    // in one rename (not flushed to disk: the appends never are).
    bool read = false;
    const QByteArray old = log.readAll(&read);
    log.close();
    if (!read)
        qCWarning(lcErrorLog).noquote() << "could not read" << path << "to trim it: it starts again";
    QByteArray kept = newestEntries(old, ErrorLogLowMark - record.size() - ending.size());
    if (!kept.isEmpty())
        kept += cutEnding(kept);
    QString why;
    if (!ReplaceFile(path, kept, record, false, &why))
        qCWarning(lcErrorLog).noquote() << "could not trim" << path << why;
}

// Writes what the log is to be told of its own file, in an entry of its own; false
// when there was nothing to tell.
bool logPendingNotice()
{
    const QString notice = logNotices().take();
    if (notice.isEmpty())
        return false;
    writeRecord(makeEntry(notice, 75, QStringLiteral("Tradewright"), QStringLiteral("Misc_LogError")).record());
    return true;
}

}  // namespace

QString ErrorLogPath()
{
    return AppPath() + QStringLiteral("/ErrorLog.txt");
}

QString ReadErrorLog()
{
    QByteArray bytes;
    for (int look = 0; look < 2; ++look) {
        {
            const QMutexLocker lock(&logMutex());
            const OwnFile log(ResolvePath(ErrorLogPath()), OwnFile::Mode::Read, logNotices());
            bytes = log.readAll();
        }
        // What stood at its place is said in the new log, which is what is read.
        if (!logPendingNotice())
            break;
    }
    // A last entry cut short shows as cut, as the next entry will leave it.
    return fromCp1252(bytes + cutEnding(bytes));
}

void LogError(const QString& description, float number, const QString& source, const QString& tag, bool show)
{
    const bool nested = g_inLogError;
    g_inLogError = true;

    QString entry;
    try {
        const Entry made = makeEntry(description, number, source, tag);
        entry = made.head;
        writeRecord(made.record());
        logPendingNotice();
    } catch (...) {
        // A log that cannot be written loses the entry without a word.
    }

    try {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    } catch (...) {
        // An event handler that failed while the entry was written is not this
        // entry's business; the log cannot log about itself.
    }

    if (!nested && show) {
        try {
            if (Settings::GetSetting(QString::fromLatin1(Settings::ErrorTraping)).isEmpty()) {
                const QString prompt =
                    QStringLiteral("Error occur and logged successfully into a log file") + rt::CrLf +
                    QStringLiteral("If you don't want to see this messages anymore, Click Cancel") + rt::CrLf + entry;
                const int answer = Dialogs::MsgBox(prompt, Dialogs::vbOKCancel + Dialogs::vbInformation,
                                                   QStringLiteral("Error occur"));
                if (answer == Dialogs::vbCancel)
                    Settings::SaveSetting(QString::fromLatin1(Settings::ErrorTraping), QStringLiteral("1"));
            }
        } catch (...) {
            // The entry is written; a notice that could not be shown leaves it at that.
        }
    }

    g_inLogError = nested;
}

void LogError(const RuntimeError& error, const QString& tag, bool show)
{
    LogError(error.description(), static_cast<float>(error.number()), error.source(), tag, show);
}

void LogFailure(const std::exception* error, const QString& tag, bool show)
{
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(error))
        LogError(*runtime, tag, show);
    else
        LogError(error ? QString::fromUtf8(error->what()) : QStringLiteral("unknown failure"), 5,
                 QStringLiteral("Tradewright"), tag, show);
}
