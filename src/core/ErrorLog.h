#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>

class RuntimeError;

// Appends one six-line entry to ErrorLog.txt in the program folder and, when the
// caller asks and the user has not switched the notice off (setting ErrorTraping),
// tells the user. Never throws.
//
// The log is a file of the program's own, never reached through a link (OwnFile):
// what stands at its place that is not a plain file of this user with one name is
// removed unread and a new log made, and the log says so once, in an entry of its own
// (tag "Misc_LogError").
//
// It stays within ErrorLogCap bytes. An entry that would take it past the cap is
// written with as many of the newest whole entries (each begins at its line of
// hyphens and its time) as leave the log at ErrorLogLowMark at most, through a
// temporary file and one rename, so a crash leaves either log whole; below the cap an
// entry is one append. The newest entry is always kept: one larger than the cap by
// itself has its longest text cut to fit, and says so at the cut.
//
// An entry cut short by a kill (the log does not end after a "Where: " line) is never
// joined to the next: the next write first ends its last line and marks it with a
// line "[This entry was cut short.]", then starts its own entry on the line after.
// The bytes of whole entries stay as they were written.
void LogError(const QString& description, float number, const QString& source, const QString& tag, bool show);
// The same for a caught RuntimeError (description, number and source taken from it).
void LogError(const RuntimeError& error, const QString& tag, bool show = false);
// The same for whatever a handler caught: a RuntimeError as above, another
// exception as error 5 of "Tradewright" with its text, nullptr (a throw of
// something that is no exception) as error 5 "unknown failure".
void LogFailure(const std::exception* error, const QString& tag, bool show = false);

inline constexpr qint64 ErrorLogCap = 1024 * 1024;
inline constexpr qint64 ErrorLogLowMark = ErrorLogCap / 4 * 3;

// AppPath & "/ErrorLog.txt".
QString ErrorLogPath();
// The log as text, as the mails send it ("" when there is none), read by the logger's
// rule: never through a link. What stood at its place instead is said in the log
// first, and that is what is read. A last entry cut short shows the mark after it, as
// the next write will leave it.
QString ReadErrorLog();
