// The connection check: when it asks, what it answers, what dialing and hanging up
// do, with scripted answers and a fake dial-up probe.
#include "TestDoubles.h"

#include "core/DesktopShell.h"
#include "core/Misc.h"
#include "core/clsRAS.h"
#include "platform/AppPath.h"
#include "platform/Dialer.h"
#include "platform/RegistryStore.h"
#include "platform/Shell.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class FakeProbe : public Dialer::Probe
{
public:
    // activeConnections returns this unchanged, and CountConnections clamps it, as the 16-bit test
    // shows.
    int active = 0;
    bool connected = false;
    bool dialAvailable = true;
    bool hangUpAvailable = true;
    // Lets the decision table tell whether AskConnect asked the probe at all.
    int activeAsked = 0;
    QStringList dialed;
    int hangUps = 0;

    int activeConnections() override
    {
        ++activeAsked;
        return active;
    }
    // This is always empty, so any entry dialed in these cases comes from the RemoteAccess Default
    // value that the tests store.
    QString defaultEntry() override { return QString(); }
    bool dial(const QString& entry) override
    {
        dialed << entry;
        return true;
    }
    bool hangUp() override
    {
        ++hangUps;
        return true;
    }
    bool isConnected() override { return connected; }
    bool canDial() override { return dialAvailable; }
    bool canHangUp() override { return hangUpAvailable; }
};

// Every case starts from an empty settings store of its own.
class ConnectTest : public ::testing::Test
{
protected:
    // Remembers the process-wide store path, so TearDown can put it back for later suites.
    void SetUp() override
    {
        m_oldStore = RegistryStore::filePath();
        startCase();
    }
    void TearDown() override
    {
        // Ends the fake probe's registration and restores the previous store path, so later suites
        // see neither.
        m_probeScope.reset();
        RegistryStore::setFilePath(m_oldStore);
        test::dialogs().reset();
    }
    // A fresh store, probe and dialog script for one case.
    void startCase()
    {
        // Clears every scripted value and count left by a previous case.
        probe = FakeProbe();
        // Each case gets a new file name numbered by m_stores (Tradewright5-1.ini,
        // Tradewright5-2.ini, and so on). Values such as Prompt set in one case therefore cannot
        // leak into the next.
        RegistryStore::setFilePath(m_dir.path() + "/Tradewright5-" + QString::number(++m_stores) + ".ini");
        // The product key exists before any case stores or reads Prompt under it.
        RegistryStore::createKey(QStringLiteral("Software\\Orvane\\Tradewright5"));
        // The old scope is dropped before the new one is made, so only one WithDialer holds the
        // probe at a time.
        m_probeScope.reset();
        m_probeScope.emplace(probe);
        test::dialogs().reset();
    }
    void setText(const QString& key, const QString& name, const QByteArray& text)
    {
        RegistryStore::createKey(key);
        RegistryStore::setValue(key, name, {RegistryStore::REG_SZ, text});
    }

    FakeProbe probe;
    std::optional<test::WithDialer> m_probeScope;

private:
    QTemporaryDir m_dir;
    QString m_oldStore;
    int m_stores = 0;
};

const QString kQuestion =
    QStringLiteral("The connection to the Internet is not active,\r\nDo you wish to connect now?");

}  // namespace

TEST_F(ConnectTest, DecisionTable)
{
    // One row of the decision. Its inputs are the stored Prompt value and type, the probe's active
    // count, the scripted answer, the stored default entry and whether dialing is possible. Its
    // expectations are AskConnect's result, whether the probe and the user were asked, what was
    // dialed and any further notice.
    struct Case
    {
        const char* name;
        std::optional<QByteArray> prompt;  // nullopt: missing
        bool dword = false;
        int active = 0;
        int answer = 0;  // 0: no answer scripted
        QByteArray entry;
        bool dialAvailable = true;
        bool result;
        bool probeAsked;
        bool asked;
        QStringList dialed;
        QString notice;  // a further message box after the question
    };
    const QString unavailable = clsRAS::dialUnavailableText();
    // With Prompt missing, zero, empty or not a number, AskConnect still asks the probe, never
    // asks the user and returns true. With Prompt 1 it asks the user only when no line is active,
    // and then returns false whatever the answer. On Yes it dials the stored entry, or shows the
    // unavailable notice when dialing cannot be done.
    const QList<Case> cases{
        {"missing", std::nullopt, false, 0, 0, "MyISP", true, true, false, false, {}, {}},
        {"zero", QByteArray("0"), false, 0, 0, "MyISP", true, true, false, false, {}, {}},
        {"empty", QByteArray(""), false, 0, 0, "MyISP", true, true, false, false, {}, {}},
        {"not a number", QByteArray("yes please"), false, 0, 0, "MyISP", true, true, false, false, {}, {}},
        {"ask, line up", QByteArray("1"), false, 1, 0, "MyISP", true, true, true, false, {}, {}},
        {"ask, No", QByteArray("1"), false, 0, Dialogs::vbNo, "MyISP", true, false, true, true, {}, {}},
        {"ask, Yes", QByteArray("1"), false, 0, Dialogs::vbYes, "MyISP", true, false, true, true, {"MyISP"}, {}},
        {"ask as number, Yes",
         QByteArray("\x01\0\0\0", 4),
         true,
         0,
         Dialogs::vbYes,
         "MyISP",
         true,
         false,
         true,
         true,
         {"MyISP"},
         {}},
        {"Yes, no entry", QByteArray("1"), false, 0, Dialogs::vbYes, "", true, false, true, true, {}, {}},
        {"Yes, cannot dial",
         QByteArray("1"),
         false,
         0,
         Dialogs::vbYes,
         "MyISP",
         false,
         false,
         true,
         true,
         {},
         unavailable},
    };
    for (const Case& c : cases) {
        // Every row starts from a fresh store, probe and dialog script, so rows do not depend on
        // their order.
        startCase();
        if (c.prompt)
            RegistryStore::setValue(QStringLiteral("Software\\Orvane\\Tradewright5"), QStringLiteral("Prompt"),
                                    {c.dword ? RegistryStore::REG_DWORD : RegistryStore::REG_SZ, *c.prompt});
        // An empty entry stores no Default value at all, which is why the "Yes, no entry" row
        // dials nothing.
        if (!c.entry.isEmpty())
            setText(QStringLiteral("RemoteAccess"), QStringLiteral("Default"), c.entry);
        probe.active = c.active;
        probe.dialAvailable = c.dialAvailable;
        // Only rows that expect the question script an answer, and 0 leaves the queue empty.
        if (c.answer)
            test::dialogs().msgAnswers.enqueue(c.answer);

        EXPECT_EQ(AskConnect(), c.result) << c.name;
        EXPECT_EQ(probe.activeAsked > 0, c.probeAsked) << c.name;
        const auto& shown = test::dialogs().shown;
        // One box for the question plus one for the notice. For example, the "Yes, cannot dial"
        // row expects 2.
        EXPECT_EQ(shown.size(), (c.asked ? 1 : 0) + (c.notice.isEmpty() ? 0 : 1)) << c.name;
        // The size check guards the index, so a row whose count already failed does not read past
        // the list.
        if (c.asked && !shown.isEmpty()) {
            EXPECT_EQ(shown[0].prompt, kQuestion) << c.name;
            EXPECT_EQ(shown[0].buttons, Dialogs::vbYesNo + Dialogs::vbQuestion) << c.name;
            EXPECT_EQ(shown[0].title, "Not Connected") << c.name;
        }
        if (!c.notice.isEmpty() && shown.size() == 2) {
            EXPECT_EQ(shown[1].prompt, c.notice) << c.name;
            EXPECT_EQ(shown[1].title, "Tradewright") << c.name;
        }
        EXPECT_EQ(probe.dialed, c.dialed) << c.name;
    }
}

TEST_F(ConnectTest, CountConnectionsReportsTheProbeWithin16Bits)
{
    // The probe's count is clamped into 0..32767. -1 becomes 0, and 100000 becomes 32767, the
    // largest signed 16-bit value.
    for (const auto& [active, expected] : QList<std::pair<int, int>>{{0, 0}, {2, 2}, {-1, 0}, {100000, 32767}}) {
        probe.active = active;
        EXPECT_EQ(CountConnections(), expected) << active;
    }
}

TEST_F(ConnectTest, HangUpTable)
{
    struct Case
    {
        const char* name;
        bool connected;
        bool available;
        int hangUps;
        bool notice;
    };
    // The hang-up command runs only when connected and available. A notice appears only when
    // connected with no command to run.
    const QList<Case> cases{
        {"not connected, a hang-up command", false, true, 0, false},  // nothing, no message
        {"not connected, no hang-up command", false, false, 0, false},
        {"connected, a hang-up command", true, true, 1, false},
        {"connected, no hang-up command", true, false, 0, true},  // said plainly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::dialogs().reset();
        // The probe is shared by all rows, so its hang-up count is reset for each one.
        probe.hangUps = 0;
        probe.connected = c.connected;
        probe.hangUpAvailable = c.available;
        clsRAS ras;
        // ISPHangup returns an invalid value in every row. The outcome shows only in the probe's
        // count and in the dialogs.
        EXPECT_FALSE(ras.ISPHangup().isValid());
        EXPECT_EQ(probe.hangUps, c.hangUps);
        ASSERT_EQ(test::dialogs().shown.size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_EQ(test::dialogs().shown[0].prompt, clsRAS::hangUpUnavailableText());
        }
    }
}

TEST_F(ConnectTest, DialReadsOnlyATextDefaultEntry)
{
    RegistryStore::createKey(QStringLiteral("RemoteAccess"));
    // A DWORD Default is not text, so ISPCall dials nothing.
    RegistryStore::setValue(QStringLiteral("RemoteAccess"), QStringLiteral("Default"),
                            {RegistryStore::REG_DWORD, QByteArray("\x05\0\0\0", 4)});
    clsRAS().ISPCall();
    EXPECT_TRUE(probe.dialed.isEmpty());

    // The text is cut at its first zero byte. The 15 bytes "Office ISP\0junk" are dialed as
    // "Office ISP".
    setText(QStringLiteral("RemoteAccess"), QStringLiteral("Default"), QByteArray("Office ISP\0junk", 15));
    clsRAS().ISPCall();
    EXPECT_EQ(probe.dialed, QStringList{"Office ISP"});
}

// An address no program on this computer takes (no browser set up): Open says so, the
// log keeps it and a box that does not wait tells the user, instead of nothing at all.
TEST(ShellRefusalLogging, AnAddressNoProgramTookIsToldAndLogged)
{
    // A backend whose open always fails. It records each target passed to notOpened.
    struct NoProgram final : Shell::Backend
    {
        QStringList notOpenedTargets;
        bool open(const QString&) override { return false; }
        void refused(const QString&) override {}
        void notOpened(const QString& target) override { notOpenedTargets << target; }
    } none;
    {
        test::WithShell scoped(none);
        // The surrounding spaces are trimmed before the backend sees the target, as
        // notOpenedTargets shows.
        EXPECT_FALSE(Shell::Open(QStringLiteral(" http://127.0.0.1/q?s=IBM ")));
        EXPECT_EQ(none.notOpenedTargets, QStringList{"http://127.0.0.1/q?s=IBM"});
    }

    test::dialogs().reset();
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");
    // Only the bytes written after this length are checked, so earlier entries in the shared log
    // do not count. qMax keeps the offset from going below zero.
    const qint64 before = FileLength(log);
    DesktopShell().notOpened(QStringLiteral("http://127.0.0.1/q?s=IBM\r\n"));
    const QByteArray text = ReadBytes(log).mid(qMax<qint64>(0, before));
    EXPECT_TRUE(text.contains("Could not open \"http://127.0.0.1/q?s=IBM??\": no program on this computer took it"))
        << text.constData();
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].prompt,
              "No program on this computer opened\nhttp://127.0.0.1/q?s=IBM??\nSet up a "
              "default web browser (or mail program), then try again.");
}

TEST(ShellRefusalLogging, RefusedAddressesAreLoggedNeverOpened)
{
    test::shell().reset();
    DesktopShell desktop;  // the program's desktop, which logs what it refuses
    test::WithShell scoped(desktop);
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");
    const qint64 before = FileLength(log);

    EXPECT_FALSE(Shell::Open(QStringLiteral("file:///etc/passwd\r\nforged line")));
    // An address given to OpenURL is refused and logged in the same way.
    OpenURL(QStringLiteral("javascript:alert(1)"));

    const QByteArray text = ReadBytes(log).mid(qMax<qint64>(0, before));
    EXPECT_TRUE(text.contains("Refused to open \"file:///etc/passwd??forged line\"")) << text.constData();
    EXPECT_TRUE(text.contains("javascript:alert(1)")) << text.constData();
    // The log names Shell_Open as the source of the refusal.
    EXPECT_TRUE(text.contains("Shell_Open"));
    // Neither refused address reaches the recording shell's opened list.
    EXPECT_TRUE(test::shell().opened.isEmpty());
}
