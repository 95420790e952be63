/*
 * Works out the program folder: a path given to SetAppPath wins, else $TRADEWRIGHT_HOME, else the
 * generic data folder (or ~/.local/share) plus "/Tradewright". The result is stored in
 * overridePath, so later calls skip the lookup, and the folder is created the first time each new
 * path is returned.
 */
#include "platform/AppPath.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

QString cleanFolder(QString path)
{
    // "a\b\" becomes "a/b"; the size check keeps a lone "/" as it is.
    path.replace(u'\\', u'/');
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

}  // namespace

QString AppPath()
{
    QString path = overridePath();
    if (path.isEmpty()) {
        const QString home = qEnvironmentVariable("TRADEWRIGHT_HOME");
        if (!home.isEmpty()) {
            path = home;
        } else {
            QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (data.isEmpty())
                data = QDir::homePath() + QStringLiteral("/.local/share");
            path = data + QStringLiteral("/Tradewright");
        }
        path = cleanFolder(path);
        overridePath() = path;
    }
    static QString created;
    // mkpath runs again only after the path changes, for example after SetAppPath.
    if (created != path) {
        QDir().mkpath(path);
        created = path;
    }
    return path;
}

void SetAppPath(const QString& path)
{
    overridePath() = cleanFolder(path);
}
