// The one element scanner and the ways its variants end: at an open element without
// its close the listing scanners fail before the caller has any element, the walk
// fails after handing on the elements before it (or, checked first, before any), and
// the quiet variants stop with those elements. The caller's early stop, the letter
// case and the 16-bit positions. The cut between two markers as a text and as a view.
#include "pages/PageScan.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// What a scan handed on, and the error number it ended with.
struct Outcome
{
    // Elements handed on before the scan returned or threw.
    QStringList handed;
    // Empty when the scan returned normally; otherwise the RuntimeError's number.
    std::optional<int> error;
};

// Only RuntimeError is caught, so elements appended before the throw stay in handed, and any other
// exception passes through to the test.
template <typename Scan>
Outcome run(Scan&& scan)
{
    Outcome out;
    try {
        scan(out.handed);
    } catch (const RuntimeError& e) {
        out.error = e.number();
    }
    return out;
}

}  // namespace

TEST(PageScan, VariantsDifferOnlyInHowTheyEndAtAnOpenWithoutItsClose)
{
    struct Case
    {
        const char* name;
        std::function<void(QStringList&)> scan;
        QStringList handed;
        std::optional<int> error;
    };
    // Two closed "<tr>" elements, then "<tr>c" with no "</tr>": the unclosed ending every case
    // below meets; an element is handed from its open marker up to just before its close, so the
    // first is "<tr>a".
    const QString text = QStringLiteral("<tr>a</tr><tr>b</tr><tr>c");
    // Builds a callback that appends each element and returns true to go on; returning false, as
    // in the early-stop case, ends the walk after that element.
    const auto collect = [](QStringList& into) {
        return [&into](QStringView element) {
            into << element.toString();
            return true;
        };
    };
    const Case cases[] = {
        {"listed first: fails before any element is placed", [&](QStringList& into) { into = ScanRows(text); }, {}, 5},
        {"walked: fails after the elements before it were handled",
         [&](QStringList& into) { ForEachElement(text, "<tr", "</tr>", collect(into)); },
         {"<tr>a", "<tr>b"},
         5},
        {"walked after a check: fails before any element is handed on",
         [&](QStringList& into) { ForEachElementChecked(text, "<tr", "</tr>", collect(into)); },
         {},
         5},
        {"walked after a check: every element of a closed text",
         [&](QStringList& into) {
             // A closed text with "x" between the elements: the check passes, and the walk hands
             // both elements.
             ForEachElementChecked(QStringLiteral("<tr>a</tr>x<tr>b</tr>"), "<tr", "</tr>", collect(into));
         },
         {"<tr>a", "<tr>b"},
         {}},
        {"listed, quiet",
         [&](QStringList& into) { into = ScanUntilOpen(text, "<tr", "</tr>"); },
         {"<tr>a", "<tr>b"},
         {}},
        {"walked, quiet",
         [&](QStringList& into) { ForEachUntilOpen(text, "<tr", "</tr>", collect(into)); },
         {"<tr>a", "<tr>b"},
         {}},
        {"the caller stops early",
         [&](QStringList& into) {
             ForEachElement(text, "<tr", "</tr>", [&](QStringView element) {
                 into << element.toString();
                 return false;
             });
         },
         {"<tr>a"},
         {}},
        {"without regard to case, markers in lower case",
         [&](QStringList& into) {
             // The markers are given in lower case and still match "<TR>" and "</Tr>"; the handed
             // elements keep the page's own case.
             ForEachUntilOpen(QStringLiteral("<TR>x</Tr><tr>y</TR>"), "<tr", "</tr>", collect(into),
                              Qt::CaseInsensitive);
         },
         {"<TR>x", "<tr>y"},
         {}},
        {"letter case kept by default",
         [&](QStringList& into) { ForEachUntilOpen(QStringLiteral("<TR>x</TR>"), "<tr", "</tr>", collect(into)); },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = run(c.scan);
        EXPECT_EQ(out.handed, c.handed);
        EXPECT_EQ(out.error, c.error);
    }
}

TEST(PageScan, StrictPositionsFailPastCharacter32767WhateverTheEnding)
{
    // 33000 dots with "<td>x</td>" written at index 32900, past character 32767; the element is
    // closed, so the Unclosed setting does not decide the result: strict positions fail with
    // number 6 before handing anything, while lenient ones hand "<td>x".
    QString text(33000, QLatin1Char('.'));
    text.replace(32900, 10, QStringLiteral("<td>x</td>"));
    for (const Unclosed unclosed : {Unclosed::Fails, Unclosed::Stops}) {
        SCOPED_TRACE(unclosed == Unclosed::Fails ? "an unclosed element fails" : "an unclosed element stops");
        const Outcome strict = run([&](QStringList& into) {
            ScanElementsWith(text, "<td", "</td>", ScanRules{unclosed, Positions::Strict}, [&](QStringView e) {
                into << e.toString();
                return true;
            });
        });
        EXPECT_EQ(strict.error, 6);
        EXPECT_TRUE(strict.handed.isEmpty());
        const Outcome lenient = run([&](QStringList& into) {
            ScanElementsWith(text, "<td", "</td>", ScanRules{unclosed, Positions::Lenient}, [&](QStringView e) {
                into << e.toString();
                return true;
            });
        });
        EXPECT_EQ(lenient.handed, QStringList{"<td>x"});
        EXPECT_FALSE(lenient.error.has_value());
    }
}

TEST(PageScan, ElementsThatEndWhereTheyBeginStopAfterAsManyRoundsAsCharacters)
{
    // The close is found where the open stands: every round hands an empty element
    // at the same place, until the round limit.
    const QString text = QStringLiteral("<tr>");
    // The close "<t" is found where the open "<tr" stands, so each round hands an empty element; a
    // text of 4 characters gives 4 of them.
    const QStringList listed = ScanUntilOpen(text, "<tr", "<t");
    EXPECT_EQ(listed, QStringList(4, QString()));
}

TEST(PageScan, ACutBetweenMarkersViewedIsTheCutTextAndFailsAlike)
{
    struct Case
    {
        const char* name;
        const char* start;
        const char* end;
        int from;
        QStringList cut;
        std::optional<int> error;
    };
    // "Go To" stands at position 4 and again at 32, so a search from 10 passes over the first; a
    // cut runs from its start marker up to, but not including, the end marker found after it.
    const QString page = QStringLiteral("<p>Go To <table>a</table> Here Go To b Here");
    const Case cases[] = {
        {"the first stretch", "Go To", "Here", 1, {"Go To <table>a</table> "}, {}},
        {"searched from a later position", "Go To", "Here", 10, {"Go To b "}, {}},
        {"the end marker at the start marker: nothing between", "Go", "Go", 1, {""}, {}},
        {"the end marker only before the start", "b Here", "<p>", 1, {}, 5},
        {"no start marker", "Come From", "Here", 1, {}, 5},
        {"no end marker", "Go To", "There", 1, {}, 5},
        {"a start below 1", "Go To", "Here", 0, {}, 5},
    };
    for (const Case& c : cases) {
        const QString start = QString::fromLatin1(c.start);
        const QString end = QString::fromLatin1(c.end);
        // The text and view forms run over the same case and must hand the same cut or end with
        // the same error number.
        const Outcome text = run([&](QStringList& into) { into << CutBetween(page, start, end, c.from); });
        const Outcome view =
            run([&](QStringList& into) { into << CutBetweenView(page, start, end, c.from).toString(); });
        EXPECT_EQ(text.handed, c.cut) << c.name;
        EXPECT_EQ(text.error, c.error) << c.name;
        EXPECT_EQ(view.handed, text.handed) << c.name;
        EXPECT_EQ(view.error, text.error) << c.name;
    }
}
