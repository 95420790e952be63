/*
 * Builds the sets' menu captions from the names stored under the Groups registry key, falling back
 * to each set's value name.
 */
#include "tree/SetNames.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "platform/RuntimeError.h"

#include <exception>

QString SetMenuCaption(int n)
{
    const QString name = Settings::GroupValueName(n);
    const QString stored =
        mdlRegistry::QueryValue(mdlRegistry::HKEY_CURRENT_USER, QLatin1String(Settings::GroupsKey), name).toString();
    // An empty stored value counts as none, so a blanked name shows as the value name again.
    return stored.isEmpty() ? name : stored;
}

QString SetMenuItemText(const QString& name)
{
    return QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

void LoadSets(const std::function<void(int n, const QString& caption)>& setCaption)
{
    static const QString tag = QStringLiteral("frmMain_LoadSets");
    try {
        for (int n = 0; n < Settings::GroupCount; ++n) {
            const QString caption = SetMenuCaption(n);
            // With no setter the names are still read, so a read failure is still logged.
            if (setCaption)
                setCaption(n, caption);
        }
    } catch (const RuntimeError& e) {
        LogError(e, tag, false);
    } catch (const std::exception& e) {
        LogError(QString::fromLocal8Bit(e.what()), 5, QStringLiteral("Tradewright"), tag, false);
    }
}
