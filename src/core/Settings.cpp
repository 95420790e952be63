/*
 * Reads and writes the program's text settings under the current user's hive through mdlRegistry,
 * turning every registry fault into an empty read or a silent write, so no helper here passes an
 * exception on. The product-key helpers only wrap the keyed ones with ProductKey. The numeric
 * readers test the text with rt::IsNumeric before converting it with rt::CDbl or rt::CLng, and
 * text that fails the test or the conversion gets the caller's answer for a missing value.
 */
#include "core/Settings.h"

#include "core/ErrorLog.h"
#include "core/mdlRegistry.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

#include <climits>
#include <exception>

namespace Settings {

QString UpdateValueName(int n)
{
    return QStringLiteral("Update") + QString::number(n);
}

QString GroupValueName(int n)
{
    return QStringLiteral("Group") + QString::number(n);
}

QString GetSettingAt(const QString& keyPath, const QString& name)
{
    try {
        const QVariant v = mdlRegistry::QueryValue(mdlRegistry::HKEY_CURRENT_USER, keyPath, name);
        // An invalid QVariant means the value does not exist, and it reads as "", the same as a
        // registry fault caught below.
        return v.isValid() ? rt::CStr(v) : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

void SaveSettingAt(const QString& keyPath, const QString& name, const QString& value)
{
    try {
        mdlRegistry::SetKeyValue(mdlRegistry::HKEY_CURRENT_USER, keyPath, name, value, mdlRegistry::REG_SZ);
    } catch (const std::exception&) {
        // SetKeyValue has written its fault to ErrorLog.txt; a setting that is not
        // stored never stops its caller.
    }
}

bool SettingIsZeroAt(const QString& keyPath, const QString& name)
{
    const QString text = GetSettingAt(keyPath, name);
    // An empty or missing value and text such as "abc" count as zero here, while "0.0" passes the
    // test and compares equal to 0.
    if (!rt::IsNumeric(text))
        return true;
    try {
        return rt::CDbl(text) == 0;
    } catch (const std::exception&) {
        return true;
    }
}

QString GetSetting(const QString& name)
{
    return GetSettingAt(QString::fromLatin1(ProductKey), name);
}

void SaveSetting(const QString& name, const QString& value)
{
    SaveSettingAt(QString::fromLatin1(ProductKey), name, value);
}

bool SettingIsZero(const QString& name)
{
    return SettingIsZeroAt(QString::fromLatin1(ProductKey), name);
}

bool SettingIsOne(const QString& name)
{
    const QString text = GetSetting(name);
    // Unlike SettingIsZero, a missing or non-numeric value gives false, so "" is neither "on" nor
    // counted as one.
    if (!rt::IsNumeric(text))
        return false;
    try {
        return rt::CDbl(text) == 1.0;
    } catch (const std::exception&) {
        return false;
    }
}

int SettingInt(const QString& name, int fallback)
{
    // The full int range with no log tag, so only a missing value, non-numeric text or a failed
    // conversion returns the fallback, and nothing is logged.
    return SettingInt(name, fallback, INT_MIN, INT_MAX);
}

int SettingInt(const QString& name, int fallback, int low, int high, const QString& logTag)
{
    const QString text = GetSetting(name);
    // Blank or all-whitespace text returns the fallback before any logging, so a missing value is
    // never reported as damaged.
    if (text.trimmed().isEmpty())
        return fallback;
    try {
        // Non-numeric text raises error 13, so it takes the same logging path as a conversion that
        // fails inside CLng.
        if (!rt::IsNumeric(text))
            throw RuntimeError::make(13);
        const int n = rt::CLng(text);
        // With low 0 and high 6 (as for FrmNav), a stored "9" falls through, is logged when a tag
        // is given, and the fallback is returned.
        if (n >= low && n <= high)
            return n;
        if (!logTag.isEmpty())
            LogError(QStringLiteral("The setting %1 holds %2, which is out of range; %3 is used")
                         .arg(name, text)
                         .arg(fallback),
                     6, QStringLiteral("Tradewright"), logTag, false);
    } catch (const RuntimeError& e) {
        if (!logTag.isEmpty())
            LogError(QStringLiteral("The setting %1 holds \"%2\", which is not a number; %3 is used (%4)")
                         .arg(name, text)
                         .arg(fallback)
                         .arg(e.description()),
                     float(e.number()), e.source(), logTag, false);
    }
    return fallback;
}

}  // namespace Settings
