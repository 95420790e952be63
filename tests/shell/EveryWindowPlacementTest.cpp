// Every window of the program opens inside the screen, and not in the screen's
// top-left corner unless its own rule puts it there, on a 1440 x 900 and on a
// 1024 x 768 screen. Each screen is Qt's offscreen platform set up with one screen of
// that size, in a run of this test program of its own: the windows are placed by the
// program's own code and by Qt's, each on the screen the user would have.
#include "ProgramKinds.h"
#include "RecordingSpeech.h"
#include "ShellFixture.h"

#include "core/GRP.h"
#include "core/NetSetting.h"
#include "core/WindowEffects.h"
#include "core/Options.h"
#include "core/frmSplash.h"
#include "platform/Speech.h"
#include "reports/SummaryOpt.h"
#include "reports/SummarySections.h"
#include "services/News.h"
#include "services/Thanks.h"
#include "sheets/Zoom.h"
#include "stockdata/EditorWindows.h"
#include "stockdata/PurchasePicker.h"
#include "stockdata/TransactionForm.h"
#include "weblinks/WebLinkWindows.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

namespace {

constexpr const char* kScreenVariable = "TW_PLACEMENT_SCREEN";

struct ScreenSize
{
    const char* name;
    int width;
    int height;
};
constexpr ScreenSize kScreens[] = {{"1440x900", 1440, 900}, {"1024x768", 1024, 768}};

// A window as it stood once shown.
struct Placed
{
    QString name;
    QRect frame;
};

class EveryWindowOnScreen : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        test::speech().reset();
        setRollStepDelay(0);
    }

    // The frame of the visible top-level window of that object name (the last shown).
    static QRect frameOf(const QString& objectName)
    {
        QRect found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == objectName)
                found = w->frameGeometry();
        return found;
    }

    void record(const QString& name, const QRect& frame) { placed.push_back({name, frame}); }
    void recordShown(const QString& name, const QString& objectName)
    {
        QCoreApplication::processEvents();
        record(name, frameOf(objectName));
    }
    // Opens a modal window with open() and records it as it stands once shown.
    void recordModal(const QString& name, const std::function<void()>& open)
    {
        QRect frame;
        answerModal([&](QWidget* w) {
            QCoreApplication::processEvents();  // the checks once it is shown
            frame = w->frameGeometry();
        });
        open();
        record(name, frame);
    }

    std::vector<Placed> placed;
};

// The parent run: this program once more for each screen, each on an offscreen screen
// of that size, running this same test as the run of that screen.
void runOnEachScreen()
{
    for (const ScreenSize& s : kScreens) {
        SCOPED_TRACE(s.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                  "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                       .arg(s.width)
                       .arg(s.height)
                       .toUtf8());
        file.close();
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QString::fromLatin1(kScreenVariable), QString::fromLatin1(s.name));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=EveryWindowOnScreen.*"), QStringLiteral("--gtest_color=no")});
        ASSERT_TRUE(run.waitForStarted(10000));
        const bool ended = run.waitForFinished(90000);
        const QString output = QString::fromLocal8Bit(run.readAll());
        if (!ended)
            run.kill();
        EXPECT_TRUE(ended);
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

TEST_F(EveryWindowOnScreen, InsideTheScreenAndNotInItsCorner)
{
    const QByteArray screenName = qgetenv(kScreenVariable);
    if (screenName.isEmpty()) {
        runOnEachScreen();
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    ASSERT_EQ(QString::number(area.width()) + QLatin1Char('x') + QString::number(area.height()),
              QString::fromLatin1(screenName));

    writeSet(0, {QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("AOL")});
    frmMain& f = loaded();
    QCoreApplication::processEvents();
    record(QStringLiteral("main window"), f.frameGeometry());
    CurrentSymbol() = QStringLiteral("IBM");
    CurrentIndex() = 0;

    // Start and first run.
    frmSplash::ShowSplash();
    recordShown(QStringLiteral("splash"), QStringLiteral("frmSplash"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmSplash"))
            w->close();
    NetSetting::SetInitDelay(0);
    SplashWindowProgress start;
    auto* net = new NetSetting;
    net->ShowFirstRun(start);
    QTest::qWait(20);
    record(QStringLiteral("network settings"), net->frameGeometry());
    delete net;
    recordShown(QStringLiteral("questionnaire"), Thanks::ShowThanks()->objectName());
    Thanks::instance()->close();

    // The button bar and the status bar.
    recordModal(QStringLiteral("options"), [&] { f.Picture1_Click(6); });
    f.Picture1_Click(2);
    recordShown(QStringLiteral("news reader"), News::Instance().objectName());
    News::Instance().close();
    f.Picture1_Click(5);
    recordShown(QStringLiteral("screener"), QStringLiteral("Scr"));
    f.Picture1_Click(4);
    recordShown(QStringLiteral("stock sets"), QStringLiteral("StkSet"));
    recordModal(QStringLiteral("adviser"), [&] { f.Panel1_Click(3); });
    // The summary chooser keeps its place and size while each section's progress shows.
    QRect chooser;
    bool steady = true;
    answerModal([&](QWidget* w) {
        QCoreApplication::processEvents();
        chooser = w->frameGeometry();
        if (auto* options = dynamic_cast<SummaryOpt*>(w)) {
            for (const summary::Section& section : test::programKinds().summary().sections()) {
                options->lbl1->setText(section.progress);
                QCoreApplication::processEvents();
                steady = steady && w->frameGeometry() == chooser;
            }
        }
    });
    f.Panel1_Click(4);
    record(QStringLiteral("summary options"), chooser);
    EXPECT_TRUE(steady);
    CurrentView() = QStringLiteral("Current");
    f.Picture1_Click(3);
    recordShown(QStringLiteral("zoom"), QStringLiteral("Zoom"));

    // The menus.
    f.mnuHelp_Click(7);
    recordShown(QStringLiteral("relax"), QStringLiteral("GRP"));
    f.mnuStart_Click(6);
    QCoreApplication::processEvents();
    if (QWidget* about = QApplication::activeModalWidget()) {
        record(QStringLiteral("about"), about->frameGeometry());
        about->close();
    } else {
        ADD_FAILURE() << "no About window";
    }
    recordModal(QStringLiteral("mail"), [&] { f.mnuEmail_Click(0); });
    recordModal(QStringLiteral("support request"), [&] { f.mnuEmail_Click(5); });
    f.Speak(1);
    recordShown(QStringLiteral("speech"), QStringLiteral("frmSpeech"));

    // The stock windows and the web-link windows.
    CurrentSymbol() = QStringLiteral("IBM");
    f.img_DblClick(0);
    recordShown(QStringLiteral("stock detail card"), QStringLiteral("Properties"));
    recordModal(QStringLiteral("purchase picker"), [&f] {
        PurchasePicker picker;
        f.editorWindows().showPicker(picker);
    });
    recordModal(QStringLiteral("transaction"), [&f] {
        TransactionForm form;
        f.editorWindows().showTransaction(form);
    });
    f.webLinkWindows().showChartExplorer();
    f.webLinkWindows().showTechnicalGraphs();
    f.webLinkWindows().showHeadlineQuery(QStringLiteral("IBM"));
    QCoreApplication::processEvents();
    for (const char* name : {"BigChart", "TechGraph", "Reuters"})
        record(QString::fromLatin1(name), frameOf(QString::fromLatin1(name)));

    ASSERT_GE(placed.size(), 20u);
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name.toStdString());
        ASSERT_TRUE(p.frame.isValid()) << "not shown";
        EXPECT_TRUE(area.contains(p.frame))
            << p.frame.x() << "," << p.frame.y() << " " << p.frame.width() << "x" << p.frame.height();
        EXPECT_NE(p.frame.topLeft(), area.topLeft());
    }
}

}  // namespace
