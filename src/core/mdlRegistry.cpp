/*
 * Emulates registry calls over RegistryStore. Handles are plain numbers from a counter starting at
 * 0x100, each mapped in one static table to the key path it was opened for. HKEY_CURRENT_USER
 * stands for the store's root, an empty path. Open and create join a parent's path and a subkey
 * with a backslash and hand out a new handle; close drops the mapping. Values convert between
 * QVariant and stored REG_SZ bytes or four little-endian REG_DWORD bytes. The wrappers
 * CreateNewKey, SetKeyValue and QueryValue open, make one value call and close, logging standard
 * exceptions through ErrorLog instead of throwing.
 */
#include "core/mdlRegistry.h"

#include "core/ErrorLog.h"
#include "platform/Codec.h"
#include "platform/RegistryStore.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

#include <QHash>

#include <exception>

namespace mdlRegistry {

namespace {

// Result codes the registry functions answer with.
constexpr std::int32_t ERROR_SUCCESS = 0;
constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
constexpr std::int32_t ERROR_INVALID_HANDLE = 6;
// Answered by SetValueEx when converting the value threw.
constexpr std::int32_t ERROR_INVALID_DATA = 13;

// Open key handles and the key path each stands for. HKEY_CURRENT_USER itself is
// the root of the store.
struct Handles
{
    QHash<HKEY, QString> paths;
    // Closing removes only the mapping, so a handle's number is not given out again until the
    // counter wraps.
    HKEY next = 0x100;
};

Handles& handles()
{
    static Handles h;
    return h;
}

bool pathOf(HKEY key, QString& path)
{
    // The root is never in the table; its empty path makes join return the subkey alone.
    if (key == HKEY_CURRENT_USER) {
        path.clear();
        return true;
    }
    const auto it = handles().paths.constFind(key);
    // An unknown or closed handle, including 0, fails here.
    if (it == handles().paths.constEnd())
        return false;
    path = it.value();
    return true;
}

QString join(const QString& parent, const QString& sub)
{
    if (parent.isEmpty())
        return sub;
    if (sub.isEmpty())
        return parent;
    // join("Software", "App") gives "Software\App".
    return parent + u'\\' + sub;
}

HKEY allocate(const QString& path)
{
    Handles& h = handles();
    HKEY key = h.next++;
    // Once the counter is no longer above zero it restarts at 0x100, so 0, which callers treat as
    // no key, is never handed out.
    if (h.next <= 0)
        h.next = 0x100;
    h.paths.insert(key, path);
    return key;
}

// The text a value is stored as. A check box's state arrives as a number; a bool
// stands for the same state, so it is written as "1" or "0" rather than "True".
QByteArray textBytes(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QByteArray("1") : QByteArray("0");
    // Any other value goes through rt::CStr and is encoded by toCp1252.
    return toCp1252(rt::CStr(value));
}

void logFault(const std::exception& e, const char* tag)
{
    // A RuntimeError goes to the log with its own number and text; any other exception is logged
    // as number 7 with its what() text.
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&e))
        LogError(*runtime, QString::fromLatin1(tag), false);
    else
        LogError(QString::fromLocal8Bit(e.what()), 7, QStringLiteral("Tradewright"), QString::fromLatin1(tag), false);
}

}  // namespace

std::int32_t RegOpenKeyEx(HKEY parent, const QString& subKey, HKEY& result)
{
    result = 0;
    QString base;
    if (!pathOf(parent, base))
        return ERROR_INVALID_HANDLE;
    const QString path = join(base, subKey);
    // A missing key answers ERROR_FILE_NOT_FOUND and leaves result at 0.
    if (!RegistryStore::keyExists(path))
        return ERROR_FILE_NOT_FOUND;
    // Every success allocates a fresh handle, even for a path already open, so each must be
    // closed.
    result = allocate(path);
    return ERROR_SUCCESS;
}

std::int32_t RegCreateKeyEx(HKEY parent, const QString& subKey, HKEY& result)
{
    result = 0;
    QString base;
    if (!pathOf(parent, base))
        return ERROR_INVALID_HANDLE;
    const QString path = join(base, subKey);
    // A failing createKey is reported as access denied.
    if (!RegistryStore::createKey(path))
        return ERROR_ACCESS_DENIED;
    result = allocate(path);
    return ERROR_SUCCESS;
}

void RegCloseKey(HKEY key)
{
    // Closing the root or an unknown handle removes nothing.
    handles().paths.remove(key);
}

std::int32_t SetValueEx(HKEY hKey, const QString& valueName, std::int32_t type, const QVariant& value)
{
    try {
        RegistryStore::Value stored;
        if (type == REG_SZ) {
            stored.type = RegistryStore::REG_SZ;
            stored.data = textBytes(value);
        } else if (type == REG_DWORD) {
            // The 32-bit pattern is kept, so -1 is stored as FF FF FF FF.
            const auto n = static_cast<quint32>(rt::CLng(value));
            stored.type = RegistryStore::REG_DWORD;
            stored.data.resize(4);
            // Little-endian: 0x01020304 is stored as the bytes 04 03 02 01.
            for (int i = 0; i < 4; ++i)
                stored.data[i] = char((n >> (8 * i)) & 0xFF);
        } else {
            return ERROR_SUCCESS;  // other types are not written
        }
        QString path;
        // Conversion runs before this check, so a throwing conversion answers ERROR_INVALID_DATA
        // even for a bad handle. The root itself takes no values.
        if (!pathOf(hKey, path) || hKey == HKEY_CURRENT_USER)
            return ERROR_INVALID_HANDLE;
        return RegistryStore::setValue(path, valueName, stored) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    } catch (const std::exception& e) {
        logFault(e, "mdlRegistry_SetValueEx");
        return ERROR_INVALID_DATA;
    }
}

std::int32_t QueryValueEx(HKEY hKey, const QString& valueName, QVariant& value)
{
    try {
        QString path;
        std::optional<RegistryStore::Value> stored;
        if (pathOf(hKey, path))
            stored = RegistryStore::queryValue(path, valueName);
        if (!stored) {
            value = QVariant();
            // -1 means missing: an unknown handle and an absent value alike clear value.
            return -1;
        }
        if (stored->type == RegistryStore::REG_SZ) {
            // Exactly the stored bytes: a text written with a terminating zero by
            // another tool keeps that zero character at its end.
            value = RegistryStore::text(*stored, RegistryStore::ZeroByte::Kept);
            return ERROR_SUCCESS;
        }
        if (stored->type == RegistryStore::REG_DWORD) {
            // Any other length throws number 13, which the catch below logs, and the value then
            // counts as missing.
            if (stored->data.size() != 4)
                throw RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("mdlRegistry"));
            const auto* d = reinterpret_cast<const unsigned char*>(stored->data.constData());
            const quint32 n = quint32(d[0]) | quint32(d[1]) << 8 | quint32(d[2]) << 16 | quint32(d[3]) << 24;
            // Read back as signed, so FF FF FF FF becomes -1.
            value = QVariant::fromValue(static_cast<qint32>(n));
            return ERROR_SUCCESS;
        }
        value = QVariant();
        return -1;
    } catch (const std::exception& e) {
        // A value that cannot be converted is reported and then counts as missing.
        const auto* runtime = dynamic_cast<const RuntimeError*>(&e);
        // Only errors numbered 5 go unlogged; every failure still leaves an empty value and -1.
        if (!runtime || runtime->number() != 5)
            logFault(e, "QueryValueEx");
        value = QVariant();
        return -1;
    }
}

void CreateNewKey(HKEY hive, const QString& keyPath)
{
    try {
        HKEY key = 0;
        // The handle is closed at once, and a failing create is not reported to the caller.
        if (RegCreateKeyEx(hive, keyPath, key) == ERROR_SUCCESS)
            RegCloseKey(key);
    } catch (const std::exception& e) {
        logFault(e, "mdlRegistry_CreateNewKey");
    }
}

void SetKeyValue(HKEY hive, const QString& keyPath, const QString& valueName, const QVariant& value, std::int32_t type)
{
    HKEY key = 0;
    try {
        // When the key is missing the handle stays 0 and nothing is written.
        RegOpenKeyEx(hive, keyPath, key);
        // The result codes of both calls are dropped, so the caller cannot tell a missing key from
        // a failed or successful write.
        SetValueEx(key, valueName, type, value);
    } catch (const std::exception& e) {
        logFault(e, "mdlRegistry_SetKeyValue");
    }
    // Runs whether or not the write threw, so the handle never stays in the table.
    if (key != 0)
        RegCloseKey(key);
}

QVariant QueryValue(HKEY hive, const QString& keyPath, const QString& valueName)
{
    HKEY key = 0;
    QVariant value;
    try {
        RegOpenKeyEx(hive, keyPath, key);
        // A missing key leaves key at 0, which pathOf rejects, so the value comes back empty.
        QueryValueEx(key, valueName, value);
    } catch (const std::exception& e) {
        logFault(e, "mdlRegistry_QueryValue");
        value = QVariant();
    }
    if (key != 0)
        RegCloseKey(key);
    // An empty QVariant on any failure; otherwise the store's text for REG_SZ or a qint32 for
    // REG_DWORD.
    return value;
}

}  // namespace mdlRegistry
