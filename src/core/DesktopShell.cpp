#include "core/DesktopShell.h"

#include "core/ErrorLog.h"

void DesktopShell::refused(const QString& target)
{
    // The address goes into the log as one line, whatever it holds.
    QString shown = target.left(300);
    for (QChar& c : shown)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('?');
    LogError(QStringLiteral("Refused to open \"") + shown +
                 QStringLiteral("\": only web, mail and report addresses are opened"),
             5.0f, QStringLiteral("Tradewright"), QStringLiteral("Shell_Open"), false);
}
