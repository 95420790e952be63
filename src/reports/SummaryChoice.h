#pragma once

#include "reports/SummarySections.h"

#include <QString>

#include <QStringList>

#include <vector>

// What the summary chooser does, without its widgets: the check-box values (0, 1,
// or 2 for a grayed box; nineteen boxes for the program's catalogue), the stored
// choice "SummaryOpt", the empty-choice check and the build. The boxes, their
// captions and first ticks are the catalogue's (summaryBox, summaryCaption,
// summaryTicked of its views and kinds).
class SummaryChoice
{
public:
    // The number of boxes: one more than the highest summaryBox of the catalogue.
    static int boxCount(const std::vector<pages::PageKind>& catalogue);
    // Every box's caption in box order (chk(i)'s as the window shows it). A box
    // without a caption, or one captioned twice, is a mistake in the program
    // (std::logic_error).
    static QStringList Captions(const std::vector<pages::PageKind>& catalogue);
    // The ticks used when nothing is stored: all but the slow sections and Short Interest.
    static std::vector<int> InitialTicks(const std::vector<pages::PageKind>& catalogue);

    // The boxes of the sections' catalogue; the sections outlive the choice.
    explicit SummaryChoice(const summary::SummarySections& sections);
    int boxes() const { return int(m_chk.size()); }

    int value(int i) const { return m_chk[static_cast<std::size_t>(i)]; }
    void setValue(int i, int v) { m_chk[static_cast<std::size_t>(i)] = v; }

    // Sets the boxes from the stored value: one character between two commas per
    // box; a character other than 0, 1 or 2, or a box beyond the last, is skipped.
    void LoadOptions();
    // ",v0,v1,...,v18," in the settings store (one value per box).
    void SaveOptions() const;
    // true when a box holds a value; else ticks Profile and says so.
    bool CheckOptions();
    // The values as GanarateHTML's flags (its parameter order: Split History, chk(16),
    // comes eleventh).
    summary::Flags flags() const;

    // Generate: false when nothing was chosen (the window stays open); otherwise the
    // choice is stored, the page built, and true (the window closes). An error of
    // the build is logged.
    bool cndGenerate_Click(summary::Progress& progress);

    // The note label's text before a build.
    static QString NoteText();

private:
    const summary::SummarySections& m_sections;
    std::vector<int> m_chk;
};
