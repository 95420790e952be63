#pragma once

#include "reports/SummarySections.h"

#include <QString>


// The summary page of the selected stock: the profile with its chart, the
// analysts' bar, the latest prices and the chosen data-sheet sections, written to
// Cache/Reports/Summary/<symbol>.htm and opened in the browser. Holds no state
// between calls but the progress sink it reports to.
class Summery
{
public:
    // sections: the program's (its wiring, src/kinds), which outlive the Summery.
    Summery(const summary::SummarySections& sections, summary::Progress& progress)
        : m_sections(sections), m_progress(progress)
    {}

    // Builds, writes and opens the page of CurrentSymbol; a section is built only
    // when its flag is 1. A symbol that cannot be part of a file name writes
    // nothing (and says so); an error that ends the build is logged and writes nothing.
    void GanarateHTML(const summary::Flags& flags);
    // The page GanarateHTML writes, without writing it.
    QString BuildPage(const summary::Flags& flags);

    static QString Table(const QString& width, const QString& border, const QString& spacing, const QString& inset);
    static QString Table1(const QString& headline, const QString& data);
    // Labels and values go in as given: the caller escapes data texts.
    static QString RowPrice(const QString& label1, const QString& value1, const QString& label2, const QString& value2);
    // The Latest Prices box of the row at CurrentIndex.
    QString TablePrice();

    // The profile text of the stock's cached profile page.
    QString S_Profile();
    // The chart cell: the three-month chart while a connection is up.
    QString ProfileChart();
    // The analysts' recommendation bar; "" for a stock without a rating.
    QString S_AR();
    // The page's last lines.
    static QString ClosingBlock();

private:
    // Hands take each text of the page in order as it is made (the head, each box's
    // table opening, the box, ..., the closing block); a box is let go once taken.
    template <typename Take>
    void makePage(const summary::Flags& flags, Take&& take);

    const summary::SummarySections& m_sections;
    summary::Progress& m_progress;
};
