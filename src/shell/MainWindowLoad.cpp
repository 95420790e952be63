/*
 * Splits the main window's start-up reads of stored settings into small calls. Each call puts what
 * it read into a member, the current stock set, the fetch transport or the update run.
 */
#include "shell/MainWindowLoad.h"

#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "platform/UrlFetch.h"
#include "retrieval/CacheFiles.h"
#include "retrieval/UpdateRun.h"
#include "sheets/GridLayout.h"
#include "stockdata/Records.h"
#include "stockdata/StockSets.h"

#include <climits>

const QString MainWindowLoad::LoadDataTag = QStringLiteral("frmMain_LoadData");
const QString MainWindowLoad::FormLoadTag = QStringLiteral("frmMain_Form_Load");

namespace {

QString name(const char* setting)
{
    return QString::fromLatin1(setting);
}

// A value of the product key as the registry layer gives it (invalid when missing).
QVariant storedValue(const char* setting)
{
    // Read straight from the registry under the product key, with a trailing backslash; no range
    // check or logging happens here.
    return mdlRegistry::QueryValue(mdlRegistry::HKEY_CURRENT_USER,
                                   QString::fromLatin1(Settings::ProductKey) + QLatin1Char('\\'), name(setting));
}

}  // namespace

void MainWindowLoad::makeCacheFolders(const pages::PageCatalogue& catalogue)
{
    CreateCacheFolders(catalogue.rows());
}

void MainWindowLoad::readDisplayOptions()
{
    FractionsOpt = storedValue(Settings::Fractions);
    VolumeOpt = storedValue(Settings::Volume);
}

void MainWindowLoad::openLastSet()
{
    // SettingInt gets 0 as its default and 0 to kStockSets - 1 as its range.
    m_sets.makeCurrent(Settings::SettingInt(name(Settings::LastGroup), 0, 0, kStockSets - 1, LoadDataTag));
}

void MainWindowLoad::applyProxy(UrlFetch& inet)
{
    // Proxy is passed to the transport even when access is direct.
    inet.setAccessType(Settings::SettingIsOne(name(Settings::ProxyE)) ? UrlFetch::icNamedProxy : UrlFetch::icDirect);
    inet.setProxy(Settings::GetSetting(name(Settings::Proxy)));
}

void MainWindowLoad::readAutoUpdate(UpdateRun& run)
{
    run.loadAutoUpdateMin(LoadDataTag);
}

void MainWindowLoad::loadLayout()
{
    layoutLoaded = LoadLayout();
}

std::optional<int> MainWindowLoad::lastTreePos(int fallback)
{
    const QString setting = name(Settings::LastTreePos);
    // A blank or all-space value counts as nothing stored. Otherwise the full int range is
    // allowed, so every stored number is kept as it is.
    if (Settings::GetSetting(setting).trimmed().isEmpty())
        return std::nullopt;
    return Settings::SettingInt(setting, fallback, INT_MIN, INT_MAX, FormLoadTag);
}
