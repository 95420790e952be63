// The upgrade window over the download: its links and the Save-As cancel.
#include "services/frmUpgrade.h"

#include "IsolatedStore.h"
#include "NoMainWindow.h"

#include "platform/Sites.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class UpgradeWindowTest : public IsolatedStore
{
protected:
    test::NoMainWindow none;
};

TEST_F(UpgradeWindowTest, CancelInTheSaveDialogKeepsStartDownloadDisabled)
{
    // A file server is set: an unset one is reported before the dialog.
    Sites::Override(Site::UpgradeFtp, "127.0.0.1", 2121);
    frmUpgrade w(none);
    w.show();
    const int half = w.height();
    EXPECT_EQ(w.Label1->text(), "Orvane is pleased to announced the new version of Tradewright.");
    w.lblNav_Click(0);  // no answer scripted: the dialog is cancelled
    EXPECT_EQ(w.height(), 2 * half);
    EXPECT_FALSE(w.lblNav[0]->isEnabled());
    ASSERT_EQ(test::dialogs().saveRequests.size(), 1);
    EXPECT_FALSE(w.download().busy());
}

TEST_F(UpgradeWindowTest, TheLinksOpenTheProductPage)
{
    Sites::Override(Site::Maker, "127.0.0.1", 8080);
    const struct
    {
        int index;
        const char* address;
    } cases[] = {
        {1, "http://127.0.0.1:8080/tradewright.htm"},
        {2, "http://127.0.0.1:8080/tradewright.htm#download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "link " << c.index);
        test::shell().reset();
        frmUpgrade w(none);
        w.show();
        w.lblNav_Click(c.index);
        EXPECT_EQ(test::shell().opened, QStringList{c.address});
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(UpgradeWindowTest, CloseShowsTheOptionsWindowAgain)
{
    frmUpgrade w(none);
    w.show();
    // The Options window is modal: it is closed as soon as it shows.
    QString modal;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            modal = m->metaObject()->className();
            poll.stop();
            m->close();
        }
    });
    poll.start(10);
    w.lblNav_Click(3);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(modal, "Options");
}

// The window opens over its owner, or in the middle of the screen without one; never in
// the screen's top-left corner.
TEST_F(UpgradeWindowTest, TheWindowOpensCentredOnItsOwnerOrTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(area.width() / 2, area.height() / 2);
    owner.move(area.x() + area.width() / 3, area.y() + area.height() / 4);
    owner.show();
    const struct
    {
        const char* name;
        QWidget* owner;
    } cases[] = {{"the screen", nullptr}, {"its owner", &owner}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmUpgrade w(none, c.owner);
        w.show();
        test::settle();
        const QRect frame = w.frameGeometry();
        const QPoint centre = c.owner ? c.owner->frameGeometry().center() : area.center();
        EXPECT_TRUE(area.contains(frame)) << text(frame) << " in " << text(area);
        EXPECT_NE(frame.topLeft(), area.topLeft());
        // The frame's middle lies on the owner's (or the screen's), give or take a title bar.
        EXPECT_LE(std::abs(frame.center().x() - centre.x()), 2) << text(frame) << " " << centre.x();
        EXPECT_LE(std::abs(frame.center().y() - centre.y()), 40) << text(frame) << " " << centre.y();
    }
}

TEST_F(UpgradeWindowTest, TheRateTimerTickShowsItsTexts)
{
    frmUpgrade w(none);
    w.download().Timer1().stop();  // the test ticks, a second a tick
    qint64 now = 0;
    w.download().setClock([&now] { return now; });
    // Before any byte: no rate, and no "Dun" (nothing has ended).
    now += 1000;
    w.download().Timer1_Timer();
    EXPECT_EQ(w.Label2->text(), "0 KB/s");
    EXPECT_EQ(w.Label3->text(), "");

    // The first data, as much again a second on (the pace is known), the rest: the
    // figures the window shows.
    const struct
    {
        qint64 received;
        const char* rate;
        const char* left;
    } ticks[] = {
        {256 * 1024, "256 KB/s", ""},
        {2 * 256 * 1024, "256 KB/s", "10 Sec left."},
        {12 * 256 * 1024, "1024 KB/s", "Dun"},
    };
    w.download().TotalBytes = 12 * 256 * 1024;
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.received);
        w.download().BytesReceived = t.received;
        now += 1000;
        w.download().Timer1_Timer();
        EXPECT_EQ(w.Label2->text(), t.rate);
        EXPECT_EQ(w.Label3->text(), t.left);
    }
}

}  // namespace
