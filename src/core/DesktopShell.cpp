/*
 * Reports addresses the desktop shell would not or could not open. Both cases write an error-log
 * entry with number 5 and tag Shell_Open without the log's own box, and only an address that no
 * program took also gets a notice under the key from NotOpenedKey.
 */
#include "core/DesktopShell.h"

#include "core/ErrorLog.h"
#include "platform/Dialogs.h"

namespace {

// An address as the log and the box show it: one line, whatever it holds.
QString shownTarget(const QString& target)
{
    // Capping at 300 characters and turning control characters into '?' keeps a long or multi-line
    // address to one line.
    QString shown = target.left(300);
    for (QChar& c : shown)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('?');
    return shown;
}

}  // namespace

QString DesktopShell::NotOpenedKey()
{
    return QStringLiteral("Shell_NotOpened");
}

void DesktopShell::refused(const QString& target)
{
    // A refused address is only logged; show is false, so the log asks nothing of the user.
    LogError(QStringLiteral("Refused to open \"") + shownTarget(target) +
                 QStringLiteral("\": only web, mail and report addresses are opened"),
             5.0f, QStringLiteral("Tradewright"), QStringLiteral("Shell_Open"), false);
}

void DesktopShell::notOpened(const QString& target)
{
    const QString shown = shownTarget(target);
    LogError(QStringLiteral("Could not open \"") + shown + QStringLiteral("\": no program on this computer took it"),
             5.0f, QStringLiteral("Tradewright"), QStringLiteral("Shell_Open"), false);
    // The same one-line form of the address goes into the notice as into the log entry.
    Dialogs::Notice(NotOpenedKey(), QStringLiteral("No program on this computer opened\n") + shown +
                                        QStringLiteral("\nSet up a default web browser (or mail program), then try "
                                                       "again."));
}
