// The whole catalogue written out as text, one fact a line, row by row, and compared
// with tests/fixtures/pages/catalogue.txt. Reshaping the catalogue's code (files,
// makers, where a fact is kept) must leave every fact as it was: only this dumper
// follows the new shape, the expected file stays. A fact that really changes shows
// as its own line in the diff.
//
// The facts are written by what they serve, not by the struct that holds them
// today: the fetch (downloads, and the request values of a listed kind's pages),
// the Options window's update boxes, the views, the tree leaves (with the list
// titles of the page a leaf shows) and the summary facts of the kind.
#include "core/UpdateChoices.h"
#include "pages/PageCatalogue.h"

#include "CatalogueFacts.h"
#include "FixtureFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <initializer_list>

using namespace pages;

namespace {

template <typename Enum>
QString named(Enum value, std::initializer_list<const char*> names)
{
    const int n = int(value);
    return n >= 0 && n < int(names.size()) ? QString::fromLatin1(names.begin()[n]) : QStringLiteral("?%1").arg(n);
}

QString text(const QString& s)
{
    return u'"' + s + u'"';
}

QString flag(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

QString numbers(const QVector<int>& list)
{
    QStringList out;
    for (int n : list)
        out << QString::number(n);
    return u'[' + out.join(u' ') + u']';
}

QString texts(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        out << text(s);
    return u'[' + out.join(QStringLiteral(", ")) + u']';
}

QString columns(const ColumnSet& set)
{
    return numbers(set.columns) + QStringLiteral(" from ") + QString::number(set.from);
}

QString updatePageName(UpdatePage page)
{
    return named(page, {"DailyConsultation", "StocksData", "MarketData", "Funds"});
}

QString columnName(ExchangeColumn column)
{
    return column == ExchangeColumn::None ? QStringLiteral("None") : named(column, {"AMEX", "NYSE", "NASDAQ"});
}

// Writes "prefix.name = value" lines.
class Dump
{
public:
    void fact(const QString& prefix, const char* name, const QString& value)
    {
        m_lines << prefix + u'.' + QLatin1String(name) + QStringLiteral(" = ") + value;
    }
    void fact(const QString& prefix, const char* name, int value) { fact(prefix, name, QString::number(value)); }
    void line(const QString& l) { m_lines << l; }
    QString joined() const { return m_lines.join(u'\n') + u'\n'; }

private:
    QStringList m_lines;
};

void dumpMember(Dump& out, const QString& p, const Member& m)
{
    out.fact(p, "item", m.item);
    out.fact(p, "code", text(m.code));
    out.fact(p, "title", text(m.title));
    out.fact(p, "page", text(m.page));
    out.fact(p, "report", m.report);
    out.fact(p, "exchange", m.exchange);
    out.fact(p, "exchangeName", text(m.exchangeName));
    out.fact(p, "screen", text(m.screen));
    out.fact(p, "file", text(m.file));
}

void dumpDownload(Dump& out, const QString& p, const Download& d)
{
    out.fact(p, "procedure", text(d.procedure));
    out.fact(p, "firstItem", d.firstItem);
    out.fact(p, "lastItem", d.lastItem);
    out.fact(p, "site", Sites::Name(d.site));
    out.fact(p, "pathAndQuery", text(d.pathAndQuery));
    out.fact(p, "noScheme", flag(d.noScheme));
    out.fact(p, "fileName", text(d.fileName));
    out.fact(p, "transport", named(d.transport, {"FetchControl", "Socket"}));
    out.fact(p, "rows", named(d.rows, {"Set", "SetTwoChars", "ThroughCountTwoChars"}));
    out.fact(p, "sizeRule", named(d.sizeRule, {"None", "Below", "NameTestBelow"}));
    out.fact(p, "threshold", d.threshold);
    out.fact(p, "status", text(d.status));
    out.fact(p, "onMissing", named(d.onMissing, {"NextRow", "EndProcedure"}));
    out.fact(p, "statusGap", d.statusGap);
    out.fact(p, "special", named(d.special, {"None", "Recommendation", "News", "AnnualReport"}));
    out.fact(p, "code", text(d.code));
    out.fact(p, "title", text(d.title));
    out.fact(p, "wholeTitle", flag(d.wholeTitle));
    out.fact(p, "askedFileName", text(d.askedFileName));
    for (std::size_t i = 0; i < d.members.size(); ++i)
        dumpMember(out, p + QStringLiteral(".member[%1]").arg(i), d.members[i]);
}

void dumpBox(Dump& out, const QString& p, const UpdateBox& b)
{
    out.fact(p, "item", b.item);
    out.fact(p, "caption", text(b.caption));
    out.fact(p, "page", updatePageName(b.page));
    out.fact(p, "gridRow", b.gridRow);
    out.fact(p, "column", columnName(b.column));
    out.fact(p, "rowCaption", text(b.rowCaption));
}

void dumpView(Dump& out, const QString& p, const View& v)
{
    out.fact(p, "code", text(v.code));
    out.fact(p, "scope", named(v.scope, {"PerStock", "Market", "Portfolio", "StockSet"}));
    out.fact(p, "treeKeyMatch", named(v.treeKeyMatch, {"Whole", "PrefixAndIndex"}));
    out.fact(p, "cachePages", texts(v.cachePages));
    out.fact(p, "readsPage", flag(v.readsPage));
    out.fact(p, "viewCode", named(v.viewCode, {"Code", "CodeAndKey", "Key"}));
    out.fact(p, "zoomAware", flag(v.zoomAware));
    out.fact(p, "hourglass", flag(v.hourglass));
    out.fact(p, "leavesPointer", flag(v.leavesPointer));
    out.fact(p, "usesLayout", flag(v.usesLayout));
    out.fact(p, "quoteSettings", flag(v.quoteSettings));
    out.fact(p, "otherErrors", named(v.otherErrors, {"StandardMessage", "Blank"}));
    out.fact(p, "stripRedraws", flag(v.stripRedraws));
    out.fact(p, "sortsOnDblClick", flag(v.sortsOnDblClick));
    out.fact(p, "pointerColumns", columns(v.pointerColumns));
    out.fact(p, "zoomPointerColumns", columns(v.zoomPointerColumns));
    out.fact(p, "linkKeys", texts(v.linkKeys));
    out.fact(p, "link",
             named(v.link, {"None", "FilingText", "QuoteThenNews", "CompanyDigest", "BrokerResearch", "NewsRelative",
                            "OptionTicker", "OptionTickerJoined", "WholeAddress", "IpoProfile", "LinkWord",
                            "LinkWordCaret", "Momentum", "MarkRed"}));
    out.fact(p, "linkColumns", columns(v.linkColumns));
    out.fact(p, "linkTextColumn", v.linkTextColumn);
    out.fact(p, "popup", named(v.popup, {"None", "Quotes", "Holdings", "Log"}));
    out.fact(p, "popupInZoom", flag(v.popupInZoom));
    out.fact(p, "zoomable", flag(v.zoomable));
    out.fact(p, "zoomWidths", numbers(v.zoomWidths));
    out.fact(p, "reportItemsMain", numbers(v.reportItemsMain));
    out.fact(p, "reportItemsZoom", numbers(v.reportItemsZoom));
    out.fact(p, "htmlReport", named(v.htmlReport, {"None", "OfSet", "OfSymbol"}));
    out.fact(p, "htmlReportInZoom", flag(v.htmlReportInZoom));
    out.fact(p, "reportFolder", text(v.reportFolder));
    out.fact(p, "reportName", text(v.reportName));
    out.fact(p, "reportSubtitle", text(v.reportSubtitle));
    out.fact(p, "summaryName", text(v.summaryName));
    out.fact(p, "summaryHeadline", text(v.summaryHeadline));
    out.fact(p, "summaryProgress", text(v.summaryProgress));
    out.fact(p, "summaryCaption", text(v.summaryCaption));
    out.fact(p, "summaryOrder", v.summaryOrder);
    out.fact(p, "summaryBox", v.summaryBox);
    out.fact(p, "summaryFlag", v.summaryFlag);
    out.fact(p, "summaryTicked", flag(v.summaryTicked));
    out.fact(p, "askedCase", named(v.askedCase, {"AsWritten", "TitleCase"}));
    out.fact(p, "plain",
             v.plain.isEmpty() ? QStringLiteral("none")
                               : text(v.plain.heading) + u' ' + texts(v.plain.titles) + u' ' + numbers(v.plain.widths));
}

void dumpLeaf(Dump& out, const QString& p, const TreeLeaf& l)
{
    out.fact(p, "parent", text(l.parent));
    out.fact(p, "key", text(l.key));
    out.fact(p, "text", text(l.text));
    out.fact(p, "image", l.image);
    out.fact(p, "view", text(l.view));
    out.fact(p, "argument", text(l.argument));
    out.fact(p, "marketList", l.marketList);
    out.fact(p, "groupTop", flag(l.groupTop));
    out.fact(p, "menuItem", l.menuItem);
    // The titles over the list the leaf shows (the page of a listed kind's member).
    out.fact(p, "listTitle", text(l.listTitle));
    out.fact(p, "treeTitle", text(l.treeTitle));
}

void dumpKind(Dump& out, int row, const PageKind& kind)
{
    const QString p = test::kindName(kind.id);
    out.line(QStringLiteral("row %1: %2").arg(row).arg(p));
    out.fact(p, "scope", named(kind.scope, {"PerStock", "Market", "StockSet", "Portfolio"}));
    out.fact(p, "summaryBox", kind.summaryBox);
    out.fact(p, "summaryCaption", text(kind.summaryCaption));
    out.fact(p, "summaryFlag", kind.summaryFlag);
    out.fact(p, "summaryTicked", flag(kind.summaryTicked));
    for (std::size_t i = 0; i < kind.downloads.size(); ++i)
        dumpDownload(out, p + QStringLiteral(".download[%1]").arg(i), kind.downloads[i]);
    for (std::size_t i = 0; i < kind.boxes.size(); ++i)
        dumpBox(out, p + QStringLiteral(".box[%1]").arg(i), kind.boxes[i]);
    for (std::size_t i = 0; i < kind.views.size(); ++i)
        dumpView(out, p + QStringLiteral(".view[%1]").arg(i), kind.views[i]);
    for (std::size_t i = 0; i < kind.leaves.size(); ++i)
        dumpLeaf(out, p + QStringLiteral(".leaf[%1]").arg(i), kind.leaves[i]);
}

QString dumpCatalogue()
{
    Dump out;
    int row = 0;
    for (const PageKind& kind : test::catalogue())
        dumpKind(out, row++, kind);
    // What the next kind takes, and how many update boxes each page of the Options
    // window lays out in its column, the boxes that fetch nothing included and the
    // exchange grid's left out (each page's room is the window's: docs/DESIGN.md).
    out.line(QStringLiteral("next free numbers"));
    out.fact(QStringLiteral("next"), "updateBox", test::nextFreeUpdateItem());
    out.fact(QStringLiteral("next"), "summaryOrder", test::nextFreeSummaryOrder());
    out.fact(QStringLiteral("next"), "summaryBox", test::nextFreeSummaryBox());
    out.fact(QStringLiteral("next"), "summaryFlag", test::nextFreeSummaryFlag());
    const UpdateChoices choices(test::catalogue());
    for (UpdatePage page :
         {UpdatePage::DailyConsultation, UpdatePage::StocksData, UpdatePage::MarketData, UpdatePage::Funds}) {
        const QList<int> items = choices.pageItems(page);
        out.fact(QStringLiteral("optionsPage.") + updatePageName(page), "boxes",
                 int(std::count_if(items.begin(), items.end(),
                                   [&](int n) { return choices.item(n).column == ExchangeColumn::None; })));
    }
    return out.joined();
}

// The first line where two dumps part, for the failure message.
QString firstDifference(const QString& expected, const QString& actual)
{
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = want.value(i, QStringLiteral("<end>"));
        const QString g = got.value(i, QStringLiteral("<end>"));
        if (w != g)
            return QStringLiteral("line %1\n  expected: %2\n  actual:   %3").arg(i + 1).arg(w, g);
    }
    return QString();
}

}  // namespace

TEST(CatalogueDump, EveryFactOfEveryRowIsAsItWas)
{
    const QString expected = QString::fromUtf8(test::fixture(QStringLiteral("pages/catalogue.txt")));
    const QString actual = dumpCatalogue();
    if (actual == expected)
        return;
    // The dump as made, to compare with (or, for a wanted change, to copy over) the fixture:
    // beside the test program in the build tree, which a run's own temporary folder is not
    // (scripts/test removes that one, and counts a file left there as a fault).
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/catalogue.txt.made"));
    const QString made =
        f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(actual.toUtf8()) == actual.toUtf8().size()
            ? f.fileName()
            : QStringLiteral("(could not be written: %1)").arg(f.errorString());
    ADD_FAILURE() << "The catalogue differs from tests/fixtures/pages/catalogue.txt at "
                  << firstDifference(expected, actual).toStdString() << "\nThe dump as made: " << made.toStdString();
}
