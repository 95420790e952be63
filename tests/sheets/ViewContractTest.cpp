// The view contract: its failure outcomes, the 1-based search and cut with their
// error 5, the 16-bit position limit, the row and cell scanners and the cache path.
#include "SheetsFixture.h"

#include "pages/PageScan.h"
#include "pages/PageText.h"
#include "platform/RuntimeError.h"
#include "views/ViewContract.h"

#include <optional>

namespace {

// The error number a call raises (a run-time error, or the contract's numbered
// error), or nothing.
template <typename Call>
std::optional<int> errorOf(Call&& call)
{
    // Runs the call and turns its failure into a number. A RuntimeError gives its own number and a
    // ViewError of the Number kind gives its errorNumber. Any other exception type is not caught
    // here, so it fails the test that made the call.
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    } catch (const ViewError& e) {
        // A message, blank or untouched ViewError maps to -1, which no case expects, so such a
        // failure can never pass for a number or for success.
        return e.kind() == ViewError::Number ? e.errorNumber() : -1;
    }
    return std::nullopt;
}

// A text of `length` dots with `marker` written at 1-based position `at`.
QString textWith(int length, const QString& marker, int at)
{
    QString text(length, QLatin1Char('.'));
    // Overwrites marker.size() dots starting at index at - 1, so the marker begins at 1-based
    // position `at` and the text keeps its length while the marker fits; textWith(20, "<tr>", 5)
    // is "....<tr>............".
    text.replace(at - 1, marker.size(), marker);
    return text;
}

}  // namespace

TEST(ViewContract, ErrorKindsCarryWhatTheRunnerShows)
{
    EXPECT_EQ(ViewError::message("No data").kind(), ViewError::Message);
    EXPECT_EQ(ViewError::message("No data").text(), "No data");
    EXPECT_EQ(ViewError::blank().kind(), ViewError::Blank);
    EXPECT_EQ(ViewError::untouched().kind(), ViewError::Untouched);
    // A numbered error also carries the text the runner shows; for 6 that text is "Overflow".
    const ViewError overflow = ViewError::number(6);
    EXPECT_EQ(overflow.kind(), ViewError::Number);
    EXPECT_EQ(overflow.errorNumber(), 6);
    EXPECT_EQ(overflow.text(), "Overflow");
    EXPECT_EQ(StandardViewMessage("Acme"), "Tradewright do not have additional information for Acme");
}

TEST(ViewContract, FindAndCutAreOneBasedAndFailWithErrorFive)
{
    struct Case
    {
        const char* name;
        std::function<QString()> call;
        QString result;  // when it succeeds
        std::optional<int> error;
    };
    // In this text the first "abc" starts at 1-based 4 and the second at 11, so a search from 5
    // skips the first. A cut of 3 from 4 gives "abc", and a cut of 10 from 11 keeps only the 3
    // characters left.
    const QString text = QStringLiteral("<b>abc</b>abc");
    // A 0 start is what a failed search returns, so searching or cutting from 0 raises error 5. So
    // does a negative length, such as an end position of 0 minus a start of 4. A start past the
    // end is only "nothing found" or an empty cut.
    const Case cases[] = {
        {"found from the start", [&] { return QString::number(FindText(1, text, "abc")); }, "4", {}},
        {"found from a later start", [&] { return QString::number(FindText(5, text, "abc")); }, "11", {}},
        {"absent marker gives 0", [&] { return QString::number(FindText(1, text, "xyz")); }, "0", {}},
        {"start past the end gives 0", [&] { return QString::number(FindText(40, text, "a")); }, "0", {}},
        {"search after an absent marker", [&] { return QString::number(FindText(0, text, "a")); }, "", 5},
        {"cut", [&] { return CutText(text, 4, 3); }, "abc", {}},
        {"cut past the end is shortened", [&] { return CutText(text, 11, 10); }, "abc", {}},
        {"cut beyond the text is empty", [&] { return CutText(text, 20, 2); }, "", {}},
        {"cut of length 0", [&] { return CutText(text, 4, 0); }, "", {}},
        {"cut from an absent marker", [&] { return CutText(text, 0, 3); }, "", 5},
        {"cut to an absent end marker", [&] { return CutText(text, 4, 0 - 4); }, "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString result;
        // The assignment sits inside the lambda so errorOf sees the throw; result is compared only
        // when success is expected, since a throwing call leaves it empty.
        EXPECT_EQ(errorOf([&] { result = c.call(); }), c.error);
        if (!c.error) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(ViewContract, StrictPositionsEndAViewPastCharacter32767)
{
    struct Case
    {
        int at;
        Positions positions;
        std::optional<int> error;
    };
    // 32767 is the last position Strict accepts, and from 32768 on it raises error 6; Lenient
    // returns any position, even 1000000.
    const Case cases[] = {
        {32767, Positions::Strict, {}},  {32768, Positions::Strict, 6},     {40000, Positions::Strict, 6},
        {40000, Positions::Lenient, {}}, {1000000, Positions::Lenient, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // The text is 10 characters longer than the marker's place and holds no other "<tr>", so
        // the first match is exactly c.at.
        const QString text = textWith(c.at + 10, "<tr>", c.at);
        int found = 0;
        EXPECT_EQ(errorOf([&] { found = FindText(1, text, "<tr>", c.positions); }), c.error);
        if (!c.error) {
            EXPECT_EQ(found, c.at);
        }
    }
    // An absent marker is no position: a long text without it is fine.
    EXPECT_EQ(FindText(1, QString(50000, QLatin1Char('.')), "<tr", Positions::Strict), 0);
}

TEST(ViewContract, RowAndCellScanners)
{
    using Scan = QStringList (*)(const QString&, Positions);
    struct Case
    {
        const char* name;
        Scan scan;
        QString text;
        Positions positions;
        QStringList result;
        std::optional<int> error;
    };
    // A whole row at 32900, past the strict limit: Strict raises 6 where Lenient returns "<tr>x".
    const QString farRow = textWith(33000, "<tr>x</tr>", 32900);
    // Here the row starts at 1 but its end tag stands at 32900, so the limit holds for the end
    // tag's position too, not only for the start.
    const QString farEnd = textWith(33000, "</tr>", 32900).replace(0, 4, "<tr>");
    // Rows and cells run from their start tag up to, but not including, their end tag. A start tag
    // without its end tag fails the whole scan with error 5, even after good rows. Tags match
    // case-sensitively, so "<TR>" is no row, and ScanCells does not pick up "<th>" cells.
    const Case cases[] = {
        {"empty text", ScanRows, "", Positions::Lenient, {}, {}},
        {"no rows", ScanRows, "<table>plain</table>", Positions::Lenient, {}, {}},
        {"rows up to their end tag",
         ScanRows,
         "<tr a=1><td>1</td></tr>\n<tr><td>2</td></tr>",
         Positions::Lenient,
         {"<tr a=1><td>1</td>", "<tr><td>2</td>"},
         {}},
        {"an empty row", ScanRows, "<tr></tr>", Positions::Lenient, {"<tr>"}, {}},
        {"a row without its end tag", ScanRows, "<tr><td>1</td>", Positions::Lenient, {}, 5},
        {"the last row without its end tag", ScanRows, "<tr>a</tr><tr>b", Positions::Lenient, {}, 5},
        {"tags compared exactly", ScanRows, "<TR>a</TR>", Positions::Lenient, {}, {}},
        {"cells",
         ScanCells,
         "<tr><td>1</td><td class=x>&amp;</td></tr>",
         Positions::Lenient,
         {"<td>1", "<td class=x>&amp;"},
         {}},
        {"header cells",
         ScanHeaderCells,
         "<tr><th>Date</th><th>Price</th></tr>",
         Positions::Lenient,
         {"<th>Date", "<th>Price"},
         {}},
        {"header cells are not cells", ScanCells, "<th>Date</th>", Positions::Lenient, {}, {}},
        {"a far row, strict", ScanRows, farRow, Positions::Strict, {}, 6},
        {"a far row, lenient", ScanRows, farRow, Positions::Lenient, {"<tr>x"}, {}},
        {"a far end tag, strict", ScanRows, farEnd, Positions::Strict, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList result;
        EXPECT_EQ(errorOf([&] { result = c.scan(c.text, c.positions); }), c.error);
        if (!c.error) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(ViewContract, ScannerStopsAfterAsManyRoundsAsTheTextHasCharacters)
{
    // Each round takes one element; the text can hold no more than its length.
    QString text;
    // Each "<td>i</td>" is 10 to 12 characters, 5890 in all, so a cap of one round per character
    // stays far above the 500 cells.
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("<td>%1</td>").arg(i);
    // Called with one argument, so the default positions apply.
    const QStringList cells = ScanCells(text);
    ASSERT_EQ(cells.size(), 500);
    EXPECT_EQ(cells.last(), "<td>499");
}

class ViewContractFiles : public SheetsTest
{};

TEST_F(ViewContractFiles, CachePathFindsThePageWhateverItsLetterCase)
{
    // The page on disk has mixed case; the lookup below asks for it in another case.
    writeFile("Cache/DataSheet/IBM_Abs.Sh", "page");
    ViewContext ctx;
    ctx.appPath = AppPath();
    // cachePath returns the path of the file as it is spelled on disk, not the name it was asked
    // for.
    EXPECT_EQ(ctx.cachePath("IBM_ABS.sh"), path("Cache/DataSheet/IBM_Abs.Sh"));
    // An empty name gives an empty path rather than the cache folder.
    EXPECT_EQ(ctx.cachePath(""), "");
}
