// The rewritten text the reports and the summary sections search instead of a
// rewritten copy of their page: the input as a page, under each list of rewrites
// the program uses (over whole pages and over the pieces it cuts out of them).
// Every search (from positions all along the text, in both cases, up to an end or
// not), every cut, the length and a piece rewritten further give what the copy with
// every rewrite made over it gives.
//
// Seeds: tests/fixtures/reports/abs.Sh tests/fixtures/reports/it.Sh tests/fixtures/reports/qr.Sh tests/fixtures/reports/ee.Sh tests/fixtures/reports/summary/uph.Sh tests/fixtures/reports/summary/brp.Sh tests/fixtures/sheets/statements/income_statement.htm

#include "FuzzKinds.h"
#include "FuzzSupport.h"

#include "pages/PageText.h"
#include "reports/RewrittenText.h"
#include "reports/SummarySections.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

using reports::Rewrite;

// The lists the summary sections make over their whole pages (their own), and those
// the reports and the sections make otherwise: the reports' balance sheet (its order
// differs), the filings' and insiders' regions with their pieces' rewrites made
// together, and the pieces' own.
const Rewrite kBalanceReport[] = {
    {"\t", " "}, {"TD", "td"}, {"Td", "td"}, {"TR", "tr"}, {"TH", "th"}, {"</font></font>", "</font>"}, {"ii", ""}};
const Rewrite kFilings[] = {{"\t", " "},        {"TABLE", "table"}, {"TD", "td"},
                            {"Td", "td"},       {"TR", "tr"},       {"Tr", "tr"},
                            {":", "</td><td>"}, {"<A HREF=", "<>"}, {"ALT=\"Full Filing\">", "<>"},
                            {"/A", ""}};
const Rewrite kInsiders[] = {{"<TABLE", "<table"},
                             {"<Table", "<table"},
                             {"\t", " "},
                             {"TD", "td"},
                             {"Td", "td"},
                             {"TR", "tr"},
                             {"TH", "th"},
                             {"<td><a href=\"", "<td>"},
                             {".html\">", ".html></td><td>"}};
const Rewrite kBreaks[] = {{"<br>", "</td><td></td><td>"}};
const Rewrite kBrackets[] = {{"(", "\r\n("}};

std::vector<std::span<const Rewrite>> lists()
{
    std::vector<std::span<const Rewrite>> all{kBalanceReport, kFilings, kInsiders, kBreaks, kBrackets};
    for (const summary::Section& section : fuzz::programKinds().summary().sections())
        if (std::none_of(all.begin(), all.end(), [&](std::span<const Rewrite> list) {
                return list.data() == section.rewrites.data() && list.size() == section.rewrites.size();
            }))
            all.push_back(section.rewrites);
    return all;
}

const char* const kMarkers[] = {"<tr",
                                "</tr>",
                                "<td",
                                "</td>",
                                "<th",
                                "</th>",
                                "<table",
                                "</table>",
                                "</table",
                                "<tr>",
                                "Annual Balance Sheet",
                                "Sells",
                                "Sort By",
                                "Earnings Estimates &amp;",
                                "begin splits",
                                "</html",
                                " ",
                                "a"};

QString rewrittenCopy(QString text, std::span<const Rewrite> rewrites)
{
    for (const Rewrite& r : rewrites)
        ReplaceAll(text, QLatin1String(r.from), QLatin1String(r.to));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The searches below run from many places over every list: a longer input teaches
    // nothing its first few kilobytes do not, and would leave time for a few runs only.
    size = std::min<std::size_t>(size, 4096);
    const QString page = fromCp1252(fuzz::bytes(data, size));
    static const std::vector<std::span<const Rewrite>> kLists = lists();
    for (const std::span<const Rewrite> list : kLists) {
        const QString copy = rewrittenCopy(page, list);
        reports::RewrittenText text(page, list);
        const qsizetype step = 1 + copy.size() / 32;
        // Each marker walked from match to match, as the sections walk their tables, in
        // the page's case and without regard to it (a walk of many matches stops after
        // 64), and looked for from places all along the text up to a near end.
        for (const char* m : kMarkers) {
            const QLatin1String marker(m);
            for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                qsizetype from = 0;
                for (int round = 0; round < 64 && from <= copy.size() + 1; ++round) {
                    const qsizetype found = text.indexOf(marker, from, cs);
                    fuzz::check(found == IndexOfText(copy, marker, from, cs), "a search as in the copy");
                    if (found < 0)
                        break;
                    from = found + 1;
                }
            }
            for (qsizetype from = 0; from <= copy.size() + 1; from += step) {
                const qsizetype end = from + 3 + (from % 29);
                fuzz::check(text.indexOf(marker, from, Qt::CaseSensitive, end) ==
                                IndexOfText(QStringView(copy).first(std::min(end, copy.size())), marker, from),
                            "a search up to an end as in the copy");
            }
        }
        for (qsizetype begin = 0; begin < copy.size(); begin += step)
            fuzz::check(text.text({begin, begin + 17}) == copy.mid(begin, 17), "a cut as in the copy");
        fuzz::check(text.size() == copy.size(), "the length of the copy");
        fuzz::check(text.text({0, copy.size()}) == copy, "the whole text as the copy");
        // A piece cut out at a tag and rewritten further, as the grids' value rows are.
        const qsizetype open = copy.indexOf(QLatin1String("<t"));
        if (open >= 0) {
            const qsizetype close = std::max(open, copy.indexOf(QLatin1String("</"), open));
            reports::RewrittenText piece = text.piece({open, close}, kBreaks);
            fuzz::check(piece.text({0, reports::RewrittenText::kEnd}) ==
                            rewrittenCopy(copy.mid(open, close - open), kBreaks),
                        "a piece as the copy's piece rewritten");
        }
    }
    return 0;
}
