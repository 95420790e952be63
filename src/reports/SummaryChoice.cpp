/*
 * Keeps the summary chooser's box values apart from its widgets. The boxes, their captions and
 * their first ticks come from the page catalogue through forEachBox. A chooser starts from those
 * ticks and LoadOptions lays the stored string over them. cndGenerate_Click then checks the
 * choice, stores it, turns boxes into the build's flags and builds the page.
 */
#include "reports/SummaryChoice.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "pages/PageCatalogue.h"
#include "platform/Dialogs.h"
#include "reports/Summery.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace summary;

namespace {

// Each box of the catalogue with what fact gives it: a view's summary box, or the
// box of a kind no view shows.
template <typename Fn>
void forEachBox(const std::vector<pages::PageKind>& catalogue, Fn&& fn)
{
    // A kind's own box is visited before its views' boxes; a negative summaryBox means the kind or
    // view has no box.
    for (const pages::PageKind& kind : catalogue) {
        if (kind.summaryBox >= 0)
            fn(kind.summaryBox, kind.summaryCaption, kind.summaryTicked);
        for (const pages::View& view : kind.views)
            if (view.summaryBox >= 0)
                fn(view.summaryBox, view.summaryCaption, view.summaryTicked);
    }
}

}  // namespace

int SummaryChoice::boxCount(const std::vector<pages::PageKind>& catalogue)
{
    int highest = -1;
    forEachBox(catalogue, [&](int box, const QString&, bool) { highest = std::max(highest, box); });
    // A highest box of 18 gives 19 boxes; a catalogue without boxes gives 0.
    return highest + 1;
}

QStringList SummaryChoice::Captions(const std::vector<pages::PageKind>& catalogue)
{
    const int count = boxCount(catalogue);
    QStringList captions(count);
    std::vector<bool> given(std::size_t(count), false);
    forEachBox(catalogue, [&](int box, const QString& caption, bool) {
        // A second visit of the same box throws before its first caption is overwritten.
        if (given[std::size_t(box)])
            throw std::logic_error("a summary box of the page catalogue is out of place");
        captions[box] = caption;
        given[std::size_t(box)] = true;
    });
    // A box number below the highest that no kind or view claims stays false and throws here.
    if (std::find(given.begin(), given.end(), false) != given.end())
        throw std::logic_error("a summary box has no caption in the page catalogue");
    return captions;
}

std::vector<int> SummaryChoice::InitialTicks(const std::vector<pages::PageKind>& catalogue)
{
    std::vector<int> ticks(std::size_t(boxCount(catalogue)), 1);
    forEachBox(catalogue, [&](int box, const QString&, bool ticked) { ticks[std::size_t(box)] = ticked ? 1 : 0; });
    return ticks;
}

QString SummaryChoice::NoteText()
{
    return QStringLiteral("* It might take time, please be patiant..");
}

SummaryChoice::SummaryChoice(const SummarySections& sections)
    : m_sections(sections), m_chk(InitialTicks(sections.catalogue().rows()))
{}

void SummaryChoice::LoadOptions()
{
    const QString s = Settings::GetSetting(QStringLiteral("SummaryOpt"));
    qsizetype p = 0;
    // Each pass takes the character after one comma and then finds the next comma. For example
    // ",1,0,2," sets boxes 0 to 2 to 1, 0 and 2, and the pass that starts at the last comma
    // returns.
    for (int i = 0; i <= s.size(); ++i) {
        const qsizetype a = s.indexOf(QLatin1Char(','), p);
        if (a < 0)
            return;
        p = s.indexOf(QLatin1Char(','), a + 1);
        if (p < 0)
            return;
        const QChar v = s.at(a + 1);
        if (i < boxes() && v >= QLatin1Char('0') && v <= QLatin1Char('2'))
            m_chk[static_cast<std::size_t>(i)] = v.unicode() - '0';
    }
}

void SummaryChoice::SaveOptions() const
{
    QString s;
    for (int v : m_chk)
        s += QLatin1Char(',') + QString::number(v);
    // The closing comma lets LoadOptions find a comma after the last value, which it needs before
    // it reads that value.
    s += QLatin1Char(',');
    Settings::SaveSetting(QStringLiteral("SummaryOpt"), s);
}

bool SummaryChoice::CheckOptions()
{
    int sum = 0;
    for (int v : m_chk)
        sum += v;
    if (sum != 0)
        return true;
    // Box 0 is ticked before the message, so the window shows a valid choice when it comes back.
    m_chk[0] = 1;
    Dialogs::MsgBox(QStringLiteral("You have to select at least one option."), Dialogs::vbInformation,
                    QStringLiteral(""));
    return false;
}

Flags SummaryChoice::flags() const
{
    const std::vector<pages::PageKind>& catalogue = m_sections.catalogue().rows();
    Flags f(FlagCount(catalogue));
    // Flags follow summaryFlag numbering and boxes follow summaryBox numbering. A flag without a
    // box, or with a box past the end, keeps the value Flags starts it with.
    for (int k = 0; k < f.size(); ++k) {
        const int box = BoxOfFlag(catalogue, k);
        if (box >= 0 && box < boxes())
            f[k] = static_cast<std::uint8_t>(m_chk[std::size_t(box)]);
    }
    return f;
}

bool SummaryChoice::cndGenerate_Click(Progress& progress)
{
    if (!CheckOptions())
        return false;
    SaveOptions();
    try {
        Summery summery(m_sections, progress);
        summery.GanarateHTML(flags());
    } catch (const std::exception& e) {
        LogError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("Tradewright"),
                 QStringLiteral("SummaryOpt_cndGenerate_Click"), false);
    }
    return true;
}
