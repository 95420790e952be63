// What a server says (a failed fetch's reason, a page's text) reaches the main window's
// labels, tips and title as it is written: markup in it is shown, never drawn (no bold,
// no picture from a local file, no link).
#include "ShellFixture.h"

#include "CatalogueFacts.h"
#include "platform/Codec.h"
#include "platform/FileReplacer.h"
#include "platform/FolderIndex.h"
#include "platform/TreeView.h"
#include "shell/ElidedLabel.h"
#include "shell/NewsTicker.h"
#include "shell/frmMain.h"
#include "tree/NavigationTree.h"
#include "tree/ProfileText.h"

#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kMarkup = QStringLiteral(
    "HTTP/1.0 500 <b>BOLD</b><img src=\"file:///etc/hostname\"><a href=\"http://example.com/\">here</a> & &lt;");

// What Qt draws of a text given to a label of this format, or to a tool tip (which
// takes it as a label of automatic format does): the text itself when it is taken
// as plain, else what its markup comes to (a tag nothing, a picture U+FFFC).
QString drawnText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

class ServerTextTest : public MainWindowTest
{};

TEST_F(ServerTextTest, EveryLabelOfTheWindowShowsItsTextAsItIs)
{
    frmMain& f = loaded();
    int labels = 0;
    for (const QLabel* label : f.findChildren<QLabel*>()) {
        if (label->window() != &f || !label->pixmap().isNull())
            continue;  // another window's, or a picture
        ++labels;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_GT(labels, 20);
}

// Each surface that can show a server's text, given text with markup: the text is shown
// whole, as it is written, and so is the tip of a label that cuts it.
TEST_F(ServerTextTest, MarkupInAServersTextIsShownAsItIsOnEverySurface)
{
    writeSet(0, {kMarkup, QStringLiteral("IBM")});
    const QString profile = ProfilePagePath(test::catalogue(), QStringLiteral("IBM"));
    ASSERT_TRUE(MakeDir(QFileInfo(profile).path()));
    ASSERT_TRUE(WriteFileAtomic(profile, "<hr>Makes &lt;b&gt;BOLD&lt;/b&gt; &lt;img src=file:///etc/hostname&gt; "
                                         "machines &amp; more.<hr>"));
    frmMain& f = loaded();
    f.resize(9480 / 15, f.height());  // the design's size: a long text is cut
    f.Form_Resize();
    const QString longer = kMarkup + QStringLiteral(" and the rest of a long reason that no status bar holds whole");

    const struct
    {
        const char* name;
        std::function<void()> show;
        std::function<QString()> shown;  // what is drawn
        ElidedLabel* cut;                // a label that cuts the text and shows it whole as its tip
        QString text;
    } surfaces[] = {
        {"the status text",
         [&] {
             f.ports().setStatusText(longer);
             f.flushStatusText();
         },
         [&] { return drawnText(f.Panel1[6]->text(), f.Panel1[6]->textFormat()); },
         qobject_cast<ElidedLabel*>(f.Panel1[6]), longer},
        {"the task text", [&] { f.ports().setTaskText(kMarkup); },
         [&] { return drawnText(f.Panel1[7]->text(), f.Panel1[7]->textFormat()); }, nullptr, kMarkup},
        {"the set's name",
         [&] {
             Settings::SaveSettingAt(QString::fromLatin1(Settings::GroupsKey), QStringLiteral("Group0"), longer);
             f.loadSetNames();
         },
         [&] { return drawnText(f.Panel1[1]->text(), f.Panel1[1]->textFormat()); },
         qobject_cast<ElidedLabel*>(f.Panel1[1]), longer},
        {"a stock of the strip", [] {}, [&] { return drawnText(f.lblSbl[0]->text(), f.lblSbl[0]->textFormat()); },
         nullptr, kMarkup},
        // Qt's window titles and the ticker's painter never read markup.
        {"the title", [&] { f.ports().setCaption(kMarkup); }, [&] { return f.windowTitle(); }, nullptr, kMarkup},
        {"the ticker", [&] { f.ports().setTickerCaption(kMarkup); }, [&] { return f.NewsTicker1->caption(); }, nullptr,
         kMarkup},
        {"the tree's tip (the stock's profile)",
         [&] {
             CurrentSymbol() = QStringLiteral("IBM");
             f.navigationTree()->TreeView1_MouseMove(0, 0, 10, 10);
         },
         [&] { return drawnText(f.TreeView1->viewport()->toolTip()); }, nullptr,
         ProfileTextOf(fromCp1252(ReadBytes(profile)))},
    };
    for (const auto& s : surfaces) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(Qt::mightBeRichText(s.text));  // what Qt would draw as markup
        s.show();
        EXPECT_EQ(s.shown(), s.text);
        if (s.cut) {
            EXPECT_TRUE(s.cut->elided());
            EXPECT_EQ(drawnText(tipShownBy(s.cut)), s.text);
        }
    }
}

}  // namespace
