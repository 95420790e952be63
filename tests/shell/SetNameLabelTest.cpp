// The Groups label of the status bar names the set shown: the name reads whole, the
// labels after it making room; a name too long for any room is cut with "…" and told
// whole as the label's tip.

#include "ShellFixture.h"

#include "shell/ElidedLabel.h"
#include "shell/frmMain.h"

#include <gtest/gtest.h>

namespace {

class SetNameLabelTest : public ShellTest
{};

TEST_F(SetNameLabelTest, TheSetsNameReadsWholeOrCutWithItsTip)
{
    const QString demo = QStringLiteral("Sample data (demo)");
    Settings::SaveSettingAt(QString::fromLatin1(Settings::GroupsKey), QStringLiteral("Group0"), demo);
    frmMain form(wiring);
    form.setEndProgram([] {});
    form.Form_Load(noSplash);
    auto* name = qobject_cast<ElidedLabel*>(form.Panel1[1]);
    ASSERT_NE(name, nullptr);
    const auto tip = [&] { return tipShownBy(name); };
    const auto noOverlaps = [&] {
        for (int i = 1; i <= 6; ++i)
            EXPECT_LE(form.Panel1[i - 1]->geometry().right(), form.Panel1[i]->geometry().left()) << i;
    };

    // At the window's design size and at a larger one the name shows whole.
    for (const int width : {9480 / 15, 1024}) {
        SCOPED_TRACE(width);
        form.resize(width, form.height());
        form.Form_Resize();
        EXPECT_EQ(name->text(), demo);
        EXPECT_FALSE(name->elided());
        EXPECT_GE(name->contentsRect().width(), name->fontMetrics().horizontalAdvance(demo));
        noOverlaps();
        EXPECT_EQ(tip(), QString::fromLatin1("Double click to modify (Alt G or F2)"));  // the label's own tip
    }

    // A name longer than any room: cut, and told whole as the tip; the labels after it
    // stay clear of one another.
    const QString longer = demo + QStringLiteral(" with a name as long as a sentence can make it");
    Settings::SaveSettingAt(QString::fromLatin1(Settings::GroupsKey), QStringLiteral("Group0"), longer);
    form.loadSetNames();
    EXPECT_EQ(name->text(), longer);
    EXPECT_TRUE(name->elided());
    EXPECT_EQ(tip(), longer);
    noOverlaps();
}

}  // namespace
