// The quote export: each slot's text for one record and for an empty set, byte for
// byte; the row-ending rules (CR only, the final CR LF of the file), the stop at a
// free row, the clipboard, Cancel, a target that cannot be written, the XML read
// back by a parser, and the delimited fields a spreadsheet would misread.
#include "CatalogueFacts.h"
#include "FixtureFiles.h"
#include "TestDoubles.h"

#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/SaveTemps.h"
#include "reports/QuoteExport.h"
#include "sheets/QuoteParsers.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

namespace {

using namespace QuoteExport;

const QDate kToday(2026, 12, 10);

StockRec ibm()
{
    StockRec r;
    r.Symbol = "IBM";
    r.CompanyName = "Intl Business";
    r.LastPrice = "105 1/4";
    r.PctChange = "+ 1/2";
    r.Change = "+0.48";
    r.DayHigh = "106";
    r.DayLow = "104 3/4";
    r.Volume = "1234567";
    r.Ask = "105 3/8";
    r.Bid = "105 1/8";
    r.LastTradeSize = "100";
    r.PERatio = "25.1";
    r.DivPerShare = "0.48";
    r.OpenPrice = "104 7/8";
    r.PrevClose = "104 3/4";
    r.YearHigh = "139 3/16";
    r.YearLow = "90";
    r.EPS = "4.12";
    r.Exchange = "NYSE";
    r.Industry = "COMP & SOFT";
    r.LastTradeTime = "Mar 05 4:01PM";
    return r;
}

QString text(int slot, const std::vector<StockRec>& recs, int count = -1)
{
    const auto t = ExportText(slot, recs, count < 0 ? int(recs.size()) : count, kToday);
    EXPECT_TRUE(t.has_value()) << slot;
    return t.value_or(QString());
}

const char* kStdTab = "IBM\tIntl Business\t+0.48\t+ 1/2\t1234567\t106\t104 3/4\t105 1/8\t105 3/8\t100\t104 7/8\t"
                      "104 3/4\t139 3/16\t90\t4.12\t25.1\t0.48\tNYSE\tCOMP & SOFT\tMar 05 4:01PM";

const char* kXmlHead = "<?xml version=\"1.0\"?>\r\n<!--  Made By Tradewright 5.01 - http://maker.example -->\r\n"
                       "    <Stocks>\r\n";

TEST(QuoteExportText, OneRecordPerSlot)
{
    const std::vector<StockRec> one{ibm()};
    QString comma = QString::fromLatin1(kStdTab);
    comma.replace('\t', ',');
    struct Case
    {
        int slot;
        QString want;
    };
    const Case cases[] = {
        {0, QString::fromLatin1(kStdTab) + "\r\n"},
        {1, comma + "\r\n"},
        {2, "\"IBM\",\"105.2500\",\"03/05/26\"\r\n"},
        {3, "IBM 12346 106 104.7500 105.2500 +0.48 03/05/26\r\n"},
        {4, "IBM,d,03/05/26,104.8750,106,104.7500,105.2500,12346,0\r\n"},
        {5, "12/10/26\r\nIBM        105.25\r\n"},
        {6, "\"IBM\",\"03/05/26\",\"105.25\"\r\n"},
        {7, comma + "\r"},
        {8, ""},
        {13, ""},
        {14, QString::fromLatin1(kStdTab) + "\r\n"},
        {15, QString::fromLatin1(kXmlHead) + "        <Stock>\r\n"
                                             "                <Symbol>IBM</Symbol>\r\n"
                                             "                <Name>Intl Business</Name>\r\n"
                                             "                <DChange>+0.48</DChange>\r\n"
                                             "                <PChange>+ 1/2</PChange>\r\n"
                                             "                <Volume>1234567</Volume>\r\n"
                                             "                <TodayHigh>106</TodayHigh>\r\n"
                                             "                <TodayLow>104 3/4</TodayLow>\r\n"
                                             "                <Bid>105 1/8</Bid>\r\n"
                                             "                <Ask>105 3/8</Ask>\r\n"
                                             "                <LTS>100</LTS>\r\n"
                                             "                <Opens>104 7/8</Opens>\r\n"
                                             "                <PreClose>104 3/4</PreClose>\r\n"
                                             "                <High52>139 3/16</High52>\r\n"
                                             "                <Low52>90</Low52>\r\n"
                                             "                <EPS>4.12</EPS>\r\n"
                                             "                <pe>25.1</pe>\r\n"
                                             "                <DPS>0.48</DPS>\r\n"
                                             "                <Exchange>NYSE</Exchange>\r\n"
                                             "                <industry>\"COMP  and  SOFT\"</industry>\r\n"
                                             "                <LastUpdate>Mar 05 4:01PM</LastUpdate>\r\n"
                                             "        </Stock>\r\n"
                                             "</Stocks>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.slot, one), c.want) << "slot " << c.slot;
}

TEST(QuoteExportText, EmptySetGivesOnlyTheHeader)
{
    const std::vector<StockRec> none{StockRec{}};
    for (int slot = 0; slot < SlotCount; ++slot) {
        QString want;
        if (slot == 5)
            want = QStringLiteral("12/10/26\r\n        0\r\n");  // Quote Link writes the counted free row
        if (slot == XmlSlot)
            want = QString::fromLatin1(kXmlHead) + "</Stocks>";
        EXPECT_EQ(text(slot, none), want) << "slot " << slot;
    }
    EXPECT_EQ(text(5, none, 0), QStringLiteral("12/10/26\r\n"));
    EXPECT_EQ(text(0, {}, 0), QString());
}

TEST(QuoteExportText, FreeRowMidSetEndsTheRowsExceptForQuoteLink)
{
    StockRec dell = ibm();
    dell.Symbol = "DELL";
    const std::vector<StockRec> recs{ibm(), StockRec{}, dell};
    EXPECT_EQ(text(0, recs), QString::fromLatin1(kStdTab) + "\r\n");
    EXPECT_EQ(text(6, recs), "\"IBM\",\"03/05/26\",\"105.25\"\r\n");
    EXPECT_EQ(text(5, recs), "12/10/26\r\nIBM        105.25\r\n        0\r\nDELL        105.25\r\n");
    // The count limits every slot.
    EXPECT_EQ(text(5, recs, 1), "12/10/26\r\nIBM        105.25\r\n");
}

TEST(QuoteExportText, TradeDates)
{
    const QDate fetched(2026, 12, 9);  // the day the quote page was read
    struct Case
    {
        const char* name;
        const char* text;
        QDate today;
        QString want;
    };
    const Case cases[] = {
        {"month and day, then a time", "Feb 28 4:00PM", kToday, "02/28/26"},
        {"month and day: today's year", "Dec 01", QDate(2031, 1, 2), "12/01/31"},
        {"a one-digit day", "Mar 5", kToday, "03/05/26"},
        // The quote page shows the time alone for a trade of the day it was read.
        {"time, afternoon", "4:01PM", kToday, "12/09/26"},
        {"time, morning", "11:42AM", kToday, "12/09/26"},
        {"time, small letters and a blank", "4:01 pm", kToday, "12/09/26"},
        {"time of a 24-hour clock with seconds", "16:01:07", kToday, "12/09/26"},
        {"time with blanks around it", " 9:30AM ", kToday, "12/09/26"},
        // The quote service's own date of the last trade, with its year.
        {"service date", "3/8/2002", kToday, "03/08/02"},
        {"service date, two-digit year", "12/31/25", kToday, "12/31/25"},
        // Neither a date nor a time: no date rather than a garbled one.
        {"month name in capitals", "MAR 05", kToday, ""},
        {"no month name", "Xyz 07 ...", kToday, ""},
        {"empty", "", kToday, ""},
        {"not available", "N/A", kToday, ""},
        {"no such hour", "13:05PM", kToday, ""},
        {"no such minute", "4:61PM", kToday, ""},
        {"no such day", "2/30/2026", kToday, ""},
        {"no such day after a month name", "Mar 32", kToday, ""},
        {"a time run on", "4:01PMX", kToday, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TradeDate(QString::fromLatin1(c.text), c.today, fetched), c.want) << c.name;
    // Without the day of the quote, a time alone is a trade of today.
    EXPECT_EQ(TradeDate("4:01PM", kToday), "12/10/26");
}

// Every slot that writes a trade date, with a last-trade field that holds a time
// alone, a date of the quote service's, and one that is neither.
TEST(QuoteExportText, DatesFromTimeOnlyFieldsInEveryDatedSlot)
{
    struct Case
    {
        const char* name;
        const char* lastTrade;
        const char* date;
    };
    const Case cases[] = {
        {"afternoon time", "4:01PM", "12/09/26"},
        {"morning time", "11:42AM", "12/09/26"},
        {"service date", "3/8/2002", "03/08/02"},
        {"neither", "N/A", ""},
    };
    struct Slot
    {
        int slot;
        const char* row;  // %1: the date
    };
    const Slot dated[] = {
        {2, "\"IBM\",\"105.2500\",\"%1\"\r\n"},
        {3, "IBM 12346 106 104.7500 105.2500 +0.48 %1\r\n"},
        {4, "IBM,d,%1,104.8750,106,104.7500,105.2500,12346,0\r\n"},
        {6, "\"IBM\",\"%1\",\"105.25\"\r\n"},
    };
    const QDate fetched(2026, 12, 9);
    for (const Case& c : cases) {
        StockRec r = ibm();
        r.LastTradeTime = QString::fromLatin1(c.lastTrade);
        const std::vector<StockRec> one{r};
        const std::vector<QDate> days{fetched};
        for (const Slot& s : dated) {
            const auto t = ExportText(s.slot, one, 1, kToday, days);
            ASSERT_TRUE(t.has_value()) << c.name << " slot " << s.slot;
            EXPECT_EQ(*t, QString::fromLatin1(s.row).arg(QLatin1String(c.date))) << c.name << " slot " << s.slot;
        }
    }
}

TEST(QuoteExportText, VolumeThatIsNoNumberWritesNothingInTheChartingSlots)
{
    StockRec r = ibm();
    r.Volume = "N/A";
    const std::vector<StockRec> one{r};
    EXPECT_FALSE(ExportText(3, one, 1, kToday).has_value());
    EXPECT_FALSE(ExportText(4, one, 1, kToday).has_value());
    EXPECT_TRUE(ExportText(0, one, 1, kToday).has_value());
}

TEST(QuoteExportText, DelimitedFieldsAreQuotedOnlyWhenNeededAndFormulasDisarmed)
{
    struct Case
    {
        const char* in;
        char sep;
        const char* out;
    };
    const Case cases[] = {
        {"Smith, Jones & Co", ',', "\"Smith, Jones & Co\""},
        {"Smith, Jones & Co", '\t', "Smith, Jones & Co"},
        {"The \"Big\" One", '\t', "\"The \"\"Big\"\" One\""},
        {"two\nlines", '\t', "\"two\nlines\""},
        {"=HYPERLINK(\"x\")", ',', "\"'=HYPERLINK(\"\"x\"\")\""},
        {"@SUM(A1)", '\t', "'@SUM(A1)"},
        {"+cmd", '\t', "'+cmd"},
        {"-A1", '\t', "'-A1"},
        {"-", '\t', "-"},
        {"+", '\t', "+"},
        {"+1 1/4", '\t', "+1 1/4"},
        {"- 3/8", '\t', "- 3/8"},
        {"-.25", '\t', "-.25"},
        {"+0.48%", '\t', "+0.48%"},
        {"1,234", ',', "\"1,234\""},
        {"", ',', ""},
        // A sign stays only before a whole number as the quote texts write it.
        {"-1,234.50", '\t', "-1,234.50"},
        {"+ 1/2", '\t', "+ 1/2"},
        {"-3/8", '\t', "-3/8"},
        {"+12 7/16%", '\t', "+12 7/16%"},
        {"-5.", '\t', "-5."},
        {"-1+1+cmd|' /C notepad'!A0", '\t', "'-1+1+cmd|' /C notepad'!A0"},
        {"+1 1/4+A1", '\t', "'+1 1/4+A1"},
        {"-0.48 (-1.2%)", '\t', "'-0.48 (-1.2%)"},
        {"-1.5.2", '\t', "'-1.5.2"},
        {"-1/", '\t', "'-1/"},
        {"-,1", '\t', "'-,1"},
        {"+1,", '\t', "'+1,"},
        {"- ", '\t', "'- "},
        {"-.", '\t', "'-."},
        {"-%", '\t', "'-%"},
        {"-1e5", '\t', "'-1e5"},
        // TAB and CR first are disarmed too (and quoted where they are the separator or a break).
        {"\t=1", ',', "'\t=1"},
        {"\t1", '\t', "\"'\t1\""},
        {"\rcmd", ',', "\"'\rcmd\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelimitedField(QString::fromLatin1(c.in), QLatin1Char(c.sep)), QString::fromLatin1(c.out)) << c.in;

    StockRec r = ibm();
    r.CompanyName = "=1+2, \"A\"";
    const std::vector<StockRec> one{r};
    EXPECT_TRUE(text(1, one).startsWith("IBM,\"'=1+2, \"\"A\"\"\",+0.48,"));
    EXPECT_TRUE(text(7, one).startsWith("IBM,\"'=1+2, \"\"A\"\"\",+0.48,"));
    EXPECT_TRUE(text(14, one).startsWith("IBM\t\"'=1+2, \"\"A\"\"\"\t+0.48\t"));
}

TEST(QuoteExportText, XmlReadsBackWithAmpersandsAndAngles)
{
    StockRec r = ibm();
    r.CompanyName = "AT&T <Wireless>";
    r.Industry = "R&D <Labs>";
    StockRec s = ibm();
    s.Symbol = "T&";
    const std::vector<StockRec> recs{r, s};
    QXmlStreamReader xml(text(XmlSlot, recs));
    QStringList names, industries, symbols;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Name"))
            names << xml.readElementText();
        else if (xml.name() == QLatin1String("industry"))
            industries << xml.readElementText();
        else if (xml.name() == QLatin1String("Symbol"))
            symbols << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(names, QStringList({"AT&T <Wireless>", "Intl Business"}));
    EXPECT_EQ(industries, QStringList({"\"R and D <Labs>\"", "\"COMP  and  SOFT\""}));
    EXPECT_EQ(symbols, QStringList({"IBM", "T&"}));
}

TEST(QuoteExportText, SlotTable)
{
    EXPECT_STREQ(slotInfo(0).defaultName, "Tab-Delimited.txt");
    EXPECT_STREQ(slotInfo(1).defaultName, "Comma-Delimited");
    EXPECT_STREQ(slotInfo(7).extension, "txt");
    EXPECT_STREQ(slotInfo(7).filterDescription, "Excel File");
    EXPECT_STREQ(slotInfo(7).filterExtension, "csv");
    EXPECT_STREQ(slotInfo(15).defaultName, "Stocks.XML");
    EXPECT_STREQ(slotInfo(15).filterExtension, "xml");
    for (int slot : {8, 13, 14, 16, -1})
        EXPECT_STREQ(slotInfo(slot).defaultName, "") << slot;
}

class QuoteExportSink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        Stocks()[0] = ibm();
        StockCount() = 1;
        test::dialogs().reset();
        Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
    }
    void TearDown() override
    {
        Clock::setFixed(QDateTime());
        ResetProgramState();
        test::dialogs().reset();
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(QuoteExportSink, WritesOnceAtTheChosenPathWithTheFinalLineEnd)
{
    const QString path = dir.filePath("sub-name.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file that must go away entirely");
    old.close();
    test::dialogs().saveAnswers << path;
    Export(6);
    EXPECT_EQ(read(path), QByteArray("\"IBM\",\"03/05/26\",\"105.25\"\r\n\r\n"));
    ASSERT_EQ(test::dialogs().saveRequests.size(), 1);
    const auto& req = test::dialogs().saveRequests[0];
    EXPECT_EQ(req.defaultFileName, "Prodigy Quotetrack");
    EXPECT_EQ(req.defaultExtension, "txt");
    EXPECT_EQ(req.filters, QStringList{"Text File (*.txt)"});
    // Nothing else was written beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sub-name.txt"});
    EXPECT_EQ(test::dialogs().shown.size(), 1);  // the Save-As box only
}

TEST_F(QuoteExportSink, SpreadsheetSlotRowsEndInCrAndFileInCrLf)
{
    test::dialogs().saveAnswers << dir.filePath("book");
    Export(7);
    const QByteArray bytes = read(dir.filePath("book.txt"));
    EXPECT_TRUE(bytes.endsWith("4:01PM\r\r\n")) << bytes.toStdString();
    ASSERT_EQ(test::dialogs().saveRequests.size(), 1);
    EXPECT_EQ(test::dialogs().saveRequests[0].filters, QStringList{"Excel File (*.csv)"});
    EXPECT_EQ(test::dialogs().saveRequests[0].filterIndex, 1);
}

// Every file slot on an empty set: the header alone and the final CR LF, under the
// slot's proposed name and extension.
TEST_F(QuoteExportSink, EmptySetFilesHoldTheHeaderAndTheFinalLineEnd)
{
    Stocks()[0] = StockRec{};
    StockCount() = 0;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (slot == ClipboardSlot)
            continue;
        test::dialogs().reset();
        const QString path = dir.filePath(QStringLiteral("slot%1.out").arg(slot));
        test::dialogs().saveAnswers << path;
        Export(slot);
        QByteArray want = "\r\n";
        if (slot == 5)
            want = "12/10/26\r\n\r\n";
        if (slot == XmlSlot)
            want = QByteArray(kXmlHead) + "</Stocks>\r\n";
        EXPECT_EQ(read(path), want) << "slot " << slot;
        ASSERT_EQ(test::dialogs().saveRequests.size(), 1) << slot;
        EXPECT_EQ(test::dialogs().saveRequests[0].defaultFileName, QLatin1String(slotInfo(slot).defaultName)) << slot;
        EXPECT_EQ(test::dialogs().saveRequests[0].defaultExtension, QLatin1String(slotInfo(slot).extension)) << slot;
    }
}

TEST_F(QuoteExportSink, CancelWritesAndShowsNothing)
{
    Export(0);  // the scripted dialog answers Cancel
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].kind, "save");
}

TEST_F(QuoteExportSink, ClipboardSlotWritesNoFile)
{
    QGuiApplication::clipboard()->setText("before");
    Export(ClipboardSlot);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(kStdTab) + "\r\n");
}

TEST_F(QuoteExportSink, TargetThatCannotBeWrittenGetsAMessage)
{
    test::dialogs().saveAnswers << dir.filePath("no-such-folder/Stocks.XML");
    Export(XmlSlot);
    ASSERT_EQ(test::dialogs().shown.size(), 2);
    EXPECT_EQ(test::dialogs().shown[1].kind, "msg");
    EXPECT_TRUE(test::dialogs().shown[1].prompt.contains("could not be written"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The XML slot drops the control characters XML 1.0 has no place for; TAB, LF and CR stay.
TEST(QuoteExportText, XmlDropsControlCharactersButTabAndLineBreaks)
{
    StockRec r = ibm();
    r.CompanyName = QStringLiteral("A\x01"
                                   "B\x1b[0m\x7f C\tD\r\nE");
    r.Exchange = QString(QChar(0)) + QStringLiteral("NYSE\x0b\x0c");
    const std::vector<StockRec> one{r};
    const QString xml = text(XmlSlot, one);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Name>AB[0m\x7f C\tD\r\nE</Name>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Exchange>NYSE</Exchange>")));
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

// A write cut short leaves ".<name>.tw-save-XXXXXX" beside the file: the next export
// into that file clears its own such files, by the start's rule: another file's
// temporary, a link of the pattern and another user's file of the pattern stay.
TEST_F(QuoteExportSink, TheNextExportIntoAFileRemovesItsInterruptedTemporaries)
{
    const QStringList leftovers{".Stocks.XML.tw-save-a8Kq2z"};
    QStringList kept{"keep.txt", ".keep.tw-save-", ".keep.tw-save-abc", "x.tw-save-abcdef",
                     ".other.txt.tw-save-000000"};
    for (const QString& name : leftovers + kept) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    ASSERT_TRUE(QFile::link(dir.filePath("keep.txt"), dir.filePath(".Stocks.XML.tw-save-Ln00kk")));
    kept << ".Stocks.XML.tw-save-Ln00kk";
    if (::geteuid() == 0) {
        const QString theirs = dir.filePath(".Stocks.XML.tw-save-OTHER1");
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 4242, 4242), 0);
        kept << ".Stocks.XML.tw-save-OTHER1";
    }
    test::dialogs().saveAnswers << dir.filePath("Stocks.XML");
    Export(XmlSlot);
    QStringList want = kept;
    want << "Stocks.XML";
    want.sort();
    QStringList have = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    have.sort();
    EXPECT_EQ(have, want);
    EXPECT_EQ(QFile(dir.filePath("keep.txt")).size(), 4);
    EXPECT_EQ(test::dialogs().shown.size(), 1);  // the Save-As box only
}

// The program folder is no exception: an export there (the Save-As dialog opens in
// it) clears what an interrupted export of that file left, but never the temporary
// that a write of the program is filling at that moment, nor another file's (the
// start's clean-up of the program folder takes those).
TEST(QuoteExportFolders, TheProgramFolderIsClearedButNotOfAWriteUnderWay)
{
    QTemporaryDir home;
    const QString before = AppPath();
    SetAppPath(home.path());
    for (const char* name : {".quotes.txt.tw-save-a8Kq2z", ".Set1.dat.tw-save-a8Kq2z"}) {
        QFile f(home.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FileReplacer writing(home.filePath("quotes.txt"));
    ASSERT_TRUE(writing.write("the first half of a file"));
    EXPECT_EQ(RemoveInterruptedExports(home.filePath("quotes.txt")), 1);
    QStringList left = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0], ".Set1.dat.tw-save-a8Kq2z");
    EXPECT_TRUE(left[1].startsWith(".quotes.txt.tw-save-")) << left[1].toStdString();
    EXPECT_NE(left[1], ".quotes.txt.tw-save-a8Kq2z");
    ASSERT_TRUE(writing.write(" and the rest"));
    ASSERT_TRUE(writing.commit());
    QFile file(home.filePath("quotes.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the first half of a file and the rest"));
    SetAppPath(before);
}

TEST_F(QuoteExportSink, ChartingSlotWithBadVolumeShowsNoDialog)
{
    Stocks()[0].Volume = "N/A";
    Export(4);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
}

// ---- a poisoned quote page ----------------------------------------------------

// The cells of one line as a spreadsheet splits it at sep: a field in double quotes
// runs to the quote that closes it ("" stands for one quote inside it).
QStringList cellsOf(const QString& line, QChar sep)
{
    QStringList cells;
    QString cell;
    bool inQuotes = false;
    bool quotedCell = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty() && !quotedCell) {
            inQuotes = quotedCell = true;
        } else if (c == sep) {
            cells << cell;
            cell.clear();
            quotedCell = false;
        } else {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

// What a spreadsheet would run: "=", "@", TAB or CR first, or a sign first that is
// not the sign of a number.
bool armed(const QString& cell)
{
    if (cell.isEmpty())
        return false;
    if (cell[0] == u'=' || cell[0] == u'@' || cell[0] == u'\t' || cell[0] == u'\r')
        return true;
    if (cell[0] != u'+' && cell[0] != u'-')
        return false;
    for (qsizetype i = 1; i < cell.size(); ++i)
        if (!QStringLiteral("0123456789.,/ %").contains(cell[i]))
            return true;
    return false;
}

class PoisonedQuotePage : public QuoteExportSink
{
protected:
    // The quote page of the tests with a value in place of every figure the parser
    // cuts up to the end of its cell (the volume stays a number, so the charting
    // slots write their rows).
    StockRec parsed(const QString& value)
    {
        QByteArray page = test::fixture("sheets/quote_page.htm");
        const QByteArray v = value.toLatin1();
        for (const char* figure : {">84.50<", "\t83.25", "84.45<sup>x</sup> 100", "84.55", "83.40", "4.35", "19.43",
                                   "145.6B", "0.60", "0.71"})
            page.replace(figure, figure[0] == '>' ? '>' + v + '<' : v);
        QFile f(AppPath() + "/Cache/DataSheet/Yahooquote.Sh");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page);
        f.close();
        StockRec r;
        r.Symbol = "IBM";
        Stocks()[0] = r;
        ParseQuote(test::catalogue(), 0);
        return Stocks()[0];
    }
    void SetUp() override
    {
        QuoteExportSink::SetUp();
        m_before = AppPath();
        SetAppPath(home.path());
        QDir().mkpath(home.filePath("Cache/DataSheet"));
    }
    void TearDown() override
    {
        SetAppPath(m_before);
        QuoteExportSink::TearDown();
    }
    QTemporaryDir home;
    QString m_before;
};

TEST_F(PoisonedQuotePage, NoSlotHandsASpreadsheetAFormula)
{
    const char* values[] = {
        "=1+1",
        "=cmd|' -c calc'!A0",
        "@SUM(1)+1",
        "-1+cmd|' /C calc'!A0",
        "+1+cmd|' /C calc'!A0",
        // A value that would close its quotes and start a cell of its own.
        "1\",\"=1+1",
        "1\"\"=1+1",
    };
    // The separator each text slot's cells are split at; XML is read by a parser.
    const QChar separators[SlotCount] = {u'\t', u',', u',', u' ', u',', u' ', u',',  u',',
                                         u',',  u',', u',', u',', u',', u',', u'\t', u'\0'};
    for (const char* value : values) {
        const StockRec r = parsed(QString::fromLatin1(value));
        ASSERT_EQ(r.LastPrice, QString::fromLatin1(value)) << value;  // the page did reach the record
        ASSERT_EQ(r.OpenPrice, QString::fromLatin1(value)) << value;
        const std::vector<StockRec> one{r};
        for (int slot = 0; slot < SlotCount; ++slot) {
            const std::optional<QString> t = ExportText(slot, one, 1, kToday);
            ASSERT_TRUE(t.has_value()) << value << " slot " << slot;
            if (slot == XmlSlot) {
                QXmlStreamReader xml(*t);
                while (!xml.atEnd())
                    xml.readNext();
                EXPECT_FALSE(xml.hasError()) << value;
                continue;
            }
            const QStringList lines = t->split(QRegularExpression(QStringLiteral("\r\n|\r")), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                // The blank-separated slots may put several blanks between fields.
                const QStringList cells =
                    separators[slot] == u' ' ? line.split(u' ', Qt::SkipEmptyParts) : cellsOf(line, separators[slot]);
                for (const QString& cell : cells)
                    EXPECT_FALSE(armed(cell)) << value << " slot " << slot << ": " << cell.toStdString();
                // The quoted slots keep their three cells, and a value that would
                // have closed its quotes stays whole inside them.
                if (slot == 2 || slot == 6) {
                    EXPECT_EQ(cells.size(), 3) << value << " slot " << slot;
                    if (QString::fromLatin1(value).startsWith(u'1')) {
                        EXPECT_EQ(cells.value(slot == 2 ? 1 : 2), QString::fromLatin1(value)) << value;
                    }
                }
            }
        }
    }
}

// ---- the day of a quote -------------------------------------------------------

// The quote page shows a time alone for a trade of the day it was read: the export
// dates it by that day, which the parser notes, not by the day of the export. A
// stock read from the set file takes the file's date (every price update writes it).
TEST_F(PoisonedQuotePage, ATimeAloneIsDatedByTheDayTheQuotePageWasRead)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 7), QTime(11, 45)));
    const StockRec r = parsed(QStringLiteral("84.50"));
    ASSERT_EQ(r.LastTradeTime, "11:42AM");
    StockRec other = ibm();
    other.Symbol = "MSFT";
    other.LastTradeTime = "4:00PM";
    Stocks()[1] = other;
    StockCount() = 2;
    QFile set(SetFilePath(CurrentSet()));
    ASSERT_TRUE(set.open(QIODevice::WriteOnly));
    set.write("the set as the last price update wrote it");
    ASSERT_TRUE(set.flush());
    ASSERT_TRUE(set.setFileTime(QDateTime(QDate(2026, 12, 4), QTime(16, 30)), QFileDevice::FileModificationTime));
    set.close();

    Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
    for (int slot : {2, 6}) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        const QString path = dir.filePath(QStringLiteral("dated%1.txt").arg(slot));
        test::dialogs().saveAnswers << path;
        Export(slot);
        const QByteArray bytes = read(path);
        EXPECT_TRUE(bytes.contains("\"IBM\",") && bytes.contains("\"12/07/26\"")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("\"MSFT\",") && bytes.contains("\"12/04/26\"")) << bytes.toStdString();
    }
}

// ---- exports cut short --------------------------------------------------------

// Exports killed half-way into a folder below the program folder leave their
// temporaries there; the next export of a file removes that file's, the start the
// others the journal names, and nothing else: not the user's files, not a look-alike,
// not a write under way.
TEST_F(QuoteExportSink, ExportsKilledMidWriteAreClearedByTheNextExport)
{
    QTemporaryDir home;
    const QString before = AppPath();
    SetAppPath(home.path());
    for (const QString& folder : {home.filePath("exports"), dir.filePath("outside")}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QStringList users{"keep.txt", ".keep.tw-save-", ".keep.tw-save-abc", "x.tw-save-abcdef",
                                ".notes.tw-save-abcdefg"};
        for (const QString& name : users) {
            QFile f(folder + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("mine");
        }
        FileReplacer underWay(folder + QStringLiteral("/page.htm"));
        ASSERT_TRUE(underWay.write("half"));

        SetWriteInterruption(folder, 5);
        for (int slot : {0, 2, 6, 6, XmlSlot}) {
            test::dialogs().saveAnswers << folder + QStringLiteral("/quotes%1.csv").arg(slot);
            Export(slot);
        }
        SetWriteInterruption(folder, -1);
        const auto tempsLeft = [&] {
            return QDir(folder)
                .entryList(QDir::Files | QDir::Hidden)
                .filter(QRegularExpression(QStringLiteral("^\\.quotes[0-9]+\\.csv\\.tw-save-[A-Za-z0-9]{6}$")));
        };
        // Each export clears what an earlier export of its own file left: one temporary
        // a file is there, 5 bytes long (without the clean-up they piled up, one per
        // kill). Another file's stays for the start, to which the journal names it.
        QStringList temps = tempsLeft();
        EXPECT_EQ(temps.size(), 4) << folder.toStdString();
        for (const QString& t : temps)
            EXPECT_EQ(QFileInfo(folder + u'/' + t).size(), 5) << t.toStdString();
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/quotes2.csv")));

        test::dialogs().saveAnswers << folder + QStringLiteral("/quotes2.csv");
        Export(2);
        EXPECT_EQ(tempsLeft().size(), 3) << folder.toStdString();
        EXPECT_EQ(RemoveRememberedSaveTemps(), 3);
        QStringList want = users;
        want << "quotes2.csv";
        QStringList have = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QStringList live = have.filter(QStringLiteral(".page.htm.tw-save-"));
        EXPECT_EQ(live.size(), 1) << folder.toStdString();  // the write under way keeps its file
        for (const QString& l : live)
            have.removeAll(l);
        want.sort();
        have.sort();
        EXPECT_EQ(have, want) << folder.toStdString();
        EXPECT_EQ(read(folder + QStringLiteral("/quotes2.csv")),
                  QByteArray("\"IBM\",\"105.2500\",\"03/05/26\"\r\n\r\n"));
        ASSERT_TRUE(underWay.commit());
    }
    SetAppPath(before);
}

}  // namespace
