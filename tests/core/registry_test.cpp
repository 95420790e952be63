/*
 * Tests the registry-style wrappers and the Settings helpers built on them, run against the
 * isolated store that IsolatedStore provides. Each test writes either through the wrappers or,
 * with storeRaw, straight into RegistryStore with a chosen type and payload. It then reads the
 * value back both ways, which pins down the stored bytes and the returned QVariant. SetUp creates
 * the product and groups keys but never the ZA1 key, so every missing-key case depends on ZA1
 * staying absent until a test creates it.
 */
#include "IsolatedStore.h"

#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "platform/RegistryStore.h"

#include <QVariant>

using namespace mdlRegistry;

namespace {

const QString kProduct = QString::fromLatin1(Settings::ProductKey);
// SetUp never creates this key, so it stands for a key that is missing unless a test creates it.
const QString kZA1 = QString::fromLatin1(Settings::ZA1Key);

// Skips every wrapper conversion and stores {type, data} as given, so tests can plant payloads the
// wrappers never write, such as a trailing zero, a two-byte number or type 3. A failing ASSERT
// here returns only from this helper; the calling test goes on.
void storeRaw(const QString& key, const QString& name, int type, const QByteArray& data)
{
    // The key is created first, so planting also works under kZA1.
    RegistryStore::createKey(key);
    ASSERT_TRUE(RegistryStore::setValue(key, name, {type, data}));
}

}  // namespace

class RegistryTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the two keys land in the store it prepares.
        IsolatedStore::SetUp();
        CreateNewKey(HKEY_CURRENT_USER, kProduct);
        CreateNewKey(HKEY_CURRENT_USER, QString::fromLatin1(Settings::GroupsKey));
    }
};

// A missing value, a missing key and a key name nothing creates all read as an invalid QVariant.
TEST_F(RegistryTest, MissingValueOrKeyIsEmpty)
{
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("SplashDelay")).isValid());
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("US")).isValid());
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, QStringLiteral("RemoteAccess"), QStringLiteral("Default")).isValid());

    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kProduct, key), 0);
    // The out value is seeded with text so the check below proves QueryValueEx clears it rather
    // than leaving it untouched.
    QVariant value = QStringLiteral("stale");
    EXPECT_EQ(QueryValueEx(key, QStringLiteral("SplashDelay"), value), -1);
    EXPECT_FALSE(value.isValid());
    RegCloseKey(key);

    // Opening a missing key returns 2, and a query through that handle still gives -1 and an
    // invalid value.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kZA1, key), 2);
    EXPECT_EQ(QueryValueEx(key, QStringLiteral("US"), value), -1);
    EXPECT_FALSE(value.isValid());
}

TEST_F(RegistryTest, TextIsStoredWithoutATerminatingZero)
{
    // The int 5 is written as text, and the stored payload is exactly the one byte "5".
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("SplashDelay"), 5, REG_SZ);
    const auto raw = RegistryStore::queryValue(kProduct, QStringLiteral("SplashDelay"));
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->type, RegistryStore::REG_SZ);
    EXPECT_EQ(raw->data, QByteArray("5"));
    const QVariant back = QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("SplashDelay"));
    EXPECT_EQ(back.metaType().id(), QMetaType::QString);
    EXPECT_EQ(back.toString(), QStringLiteral("5"));

    // Texts are code-page bytes both ways, and a check box's state is "1" or "0".
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Proxy"), QString::fromUtf8("caf\u00e9 \u20ac"));
    EXPECT_EQ(RegistryStore::queryValue(kProduct, QStringLiteral("Proxy"))->data, QByteArray("caf\xe9 \x80"));
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Proxy")).toString(),
              QString::fromUtf8("caf\u00e9 \u20ac"));
    // A bool true is stored as the text "1".
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Prompt"), true);
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Prompt")).toString(), QStringLiteral("1"));
}

TEST_F(RegistryTest, TextWrittenWithATrailingZeroKeepsIt)
{
    storeRaw(kProduct, QStringLiteral("Email"), RegistryStore::REG_SZ, QByteArray("me@x\0", 5));
    // Reading does not trim: the five stored bytes come back as five characters, the last a NUL.
    const QString back = QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Email")).toString();
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back.left(4), QStringLiteral("me@x"));
    EXPECT_EQ(back.at(4), QChar(u'\0'));
}

TEST_F(RegistryTest, NumberValuesReadAs32Bits)
{
    storeRaw(kZA1, QStringLiteral("US"), RegistryStore::REG_DWORD, QByteArray("\x01\x00\x00\x00", 4));
    // The payload is read as a signed 32-bit number, so a pattern with the top bit set comes back
    // negative, here -2.
    storeRaw(kZA1, QStringLiteral("Neg"), RegistryStore::REG_DWORD, QByteArray("\xfe\xff\xff\xff", 4));
    const QVariant us = QueryValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("US"));
    EXPECT_EQ(us.metaType().id(), QMetaType::Int);
    EXPECT_EQ(us.toInt(), 1);
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("Neg")).toInt(), -2);

    // Writing type 4 stores four bytes; other types write nothing.
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kProduct, key), 0);
    // The text "1440" is converted to a number and stored as four little-endian bytes: 1440 =
    // 0x05A0, giving a0 05 00 00.
    EXPECT_EQ(SetValueEx(key, QStringLiteral("Count"), REG_DWORD, QStringLiteral("1440")), 0);
    // Type 3 returns 0, as success, yet stores nothing at all.
    EXPECT_EQ(SetValueEx(key, QStringLiteral("Other"), 3, QStringLiteral("x")), 0);
    RegCloseKey(key);
    EXPECT_EQ(RegistryStore::queryValue(kProduct, QStringLiteral("Count"))->data, QByteArray("\xa0\x05\x00\x00", 4));
    EXPECT_FALSE(RegistryStore::queryValue(kProduct, QStringLiteral("Other")));
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Other")).isValid());

    // A value of another type reads as missing.
    storeRaw(kProduct, QStringLiteral("Blob"), 3, QByteArray("\x01", 1));
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("Blob")).isValid());
}

TEST_F(RegistryTest, WritingIntoAMissingKeyWritesNothing)
{
    // The write neither creates the missing key nor stores the value.
    SetKeyValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("US"), QStringLiteral("1"));
    EXPECT_FALSE(RegistryStore::keyExists(kZA1));
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("US")).isValid());
    EXPECT_EQ(errorLogText(), QString());  // nothing is reported either
}

TEST_F(RegistryTest, TrailingBackslashNamesTheSameKey)
{
    // Writing with a trailing backslash and reading without one, and then the reverse, both reach
    // the same value.
    SetKeyValue(HKEY_CURRENT_USER, kProduct + u'\\', QStringLiteral("LastGroup"), QStringLiteral("3"));
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("LastGroup")).toString(), QStringLiteral("3"));
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("LastGroup"), QStringLiteral("4"));
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kProduct + u'\\', QStringLiteral("LastGroup")).toString(),
              QStringLiteral("4"));
}

TEST_F(RegistryTest, TheTwoUSValuesAreDifferentValues)
{
    CreateNewKey(HKEY_CURRENT_USER, kZA1);  // as another tool would
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("US"), QStringLiteral("1"));
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("US")).isValid());
    EXPECT_TRUE(Settings::SettingIsZeroAt(kZA1, QString::fromLatin1(Settings::US)));

    // The writes alternate between the two keys, proving that neither write touches the other US
    // value.
    storeRaw(kZA1, QStringLiteral("US"), RegistryStore::REG_DWORD, QByteArray("\x00\x00\x00\x00", 4));
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("US"), QStringLiteral("0"));
    storeRaw(kZA1, QStringLiteral("US"), RegistryStore::REG_DWORD, QByteArray("\x02\x00\x00\x00", 4));
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("US")).toString(), QStringLiteral("0"));
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, kZA1, QStringLiteral("US")).toInt(), 2);
    // SettingIsZeroAt reads ZA1, where the value is now 2; SettingIsZero with no key matches the
    // product key's "0".
    EXPECT_FALSE(Settings::SettingIsZeroAt(kZA1, QString::fromLatin1(Settings::US)));
    EXPECT_TRUE(Settings::SettingIsZero(QString::fromLatin1(Settings::US)));
}

TEST_F(RegistryTest, UnconvertibleValuesAreLoggedAndCountAsMissing)
{
    // Writing: a value with no text form, a number that is not one.
    SetKeyValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("ChartOpt"), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(RegistryStore::queryValue(kProduct, QStringLiteral("ChartOpt")));
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kProduct, key), 0);
    EXPECT_NE(SetValueEx(key, QStringLiteral("Count"), REG_DWORD, QStringLiteral("lots")), 0);
    EXPECT_NE(SetValueEx(key, QStringLiteral("Count"), REG_DWORD, 1e12), 0);
    RegCloseKey(key);
    EXPECT_FALSE(RegistryStore::queryValue(kProduct, QStringLiteral("Count")));
    // Three entries: the list write plus the two rejected numbers, 1e12 being beyond 32 bits.
    EXPECT_EQ(logEntries(QStringLiteral("mdlRegistry_SetValueEx")), 3);

    // Reading: a hand-broken number.
    storeRaw(kProduct, QStringLiteral("AutoUpdate"), RegistryStore::REG_DWORD, QByteArray("\x01\x02", 2));
    EXPECT_FALSE(QueryValue(HKEY_CURRENT_USER, kProduct, QStringLiteral("AutoUpdate")).isValid());
    EXPECT_EQ(logEntries(QStringLiteral("QueryValueEx")), 1);
    // The failed read reaches the helpers as missing, so GetSetting gives empty text and
    // SettingInt its fallback, 15.
    EXPECT_EQ(Settings::GetSetting(QStringLiteral("AutoUpdate")), QString());
    EXPECT_EQ(Settings::SettingInt(QStringLiteral("AutoUpdate"), 15), 15);
    // Failures are only logged; no dialog appears.
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

TEST_F(RegistryTest, SettingHelpers)
{
    // The index is appended in decimal, with no padding.
    EXPECT_EQ(Settings::UpdateValueName(0), QStringLiteral("Update0"));
    EXPECT_EQ(Settings::UpdateValueName(98), QStringLiteral("Update98"));
    EXPECT_EQ(Settings::GroupValueName(20), QStringLiteral("Group20"));

    const QString name = QString::fromLatin1(Settings::SplashDelay);
    EXPECT_EQ(Settings::GetSetting(name), QString());
    const struct
    {
        const char* stored;  // nullptr: missing
        bool zero;
        int asInt;  // with fallback 5
    } rows[] = {
        {nullptr, true, 5}, {"", true, 5},     {"0", true, 0},     {"0.0", true, 0},
        {"abc", true, 5},   {" 0 ", true, 0},  {"1", false, 1},    {"-2", false, -2},
        {"12", false, 12},  {"2.5", false, 2}, {"1e20", false, 5},
    };
    // Missing, empty, non-numeric and any form of zero all count as zero. SettingInt truncates
    // "2.5" to 2, and it falls back for "abc" and for "1e20", which is nonzero but outside int
    // range.
    for (const auto& r : rows) {
        // The missing case points the store at an empty file instead of deleting the value;
        // afterwards it points back at the settings file under m_dir so later rows use it again.
        if (r.stored)
            Settings::SaveSetting(name, QString::fromLatin1(r.stored));
        else
            RegistryStore::setFilePath(m_dir.path() + QStringLiteral("/empty.ini"));
        EXPECT_EQ(Settings::SettingIsZero(name), r.zero) << (r.stored ? r.stored : "missing");
        EXPECT_EQ(Settings::SettingInt(name, 5), r.asInt) << (r.stored ? r.stored : "missing");
        if (!r.stored) {
            RegistryStore::setFilePath(m_dir.path() + QStringLiteral("/config/Orvane/Tradewright5.ini"));
        }
    }
    storeRaw(kProduct, QStringLiteral("PicBar"), RegistryStore::REG_DWORD, QByteArray("\x07\x00\x00\x00", 4));
    // A stored number comes back from GetSetting as its decimal text.
    EXPECT_EQ(Settings::GetSetting(QStringLiteral("PicBar")), QStringLiteral("7"));

    Settings::SaveSettingAt(QString::fromLatin1(Settings::GroupsKey), Settings::GroupValueName(3),
                            QStringLiteral("Tech"));
    // The name is written as "Group3" and read as "group3", so value names match regardless of
    // case.
    EXPECT_EQ(Settings::GetSettingAt(QString::fromLatin1(Settings::GroupsKey), QStringLiteral("group3")),
              QStringLiteral("Tech"));
}
