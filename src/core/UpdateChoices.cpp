/*
 * Builds the table of update boxes from the page catalogue plus a fixed table of boxes that fetch
 * nothing, and keeps one int value per box, read lazily from the Update<n> settings. buildItems
 * sizes the table by the highest box number in either source, so a number that no source names
 * stays a blank item that has only its index. The quiet rows are written last, so they replace any
 * catalogue box with the same number. Every value read and write, tickedCount and save go through
 * ensureLoaded, so the first of them after construction or unload() reads all the settings again.
 */
#include "core/UpdateChoices.h"

#include "core/Settings.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

using P = UpdatePage;
using X = ExchangeColumn;

// The boxes that fetch no page (their catalogue has no row): two rows of the
// exchange grid, three boxes each, and one box of the market page.
struct QuietRow
{
    int firstItem;
    const char* caption;
    UpdatePage page;
    int gridRow;  // -1: one box outside the grid
};

// A grid row takes three consecutive box numbers (44 to 46, 47 to 49), and the market row takes
// one (59).
const QuietRow kQuiet[] = {
    {44, "Most Recent Corporate Earnings", P::DailyConsultation, 8},
    {47, "Largest Short Interest", P::DailyConsultation, 9},
    {59, "Broad Market Overviews *", P::MarketData, -1},
};

// The columns of a grid row's boxes, left to right (NASDAQ, NYSE, AMEX); only the
// AMEX box carries the row's caption.
constexpr X kGridColumns[3] = {X::NASDAQ, X::NYSE, X::AMEX};

// The boxes of the quiet rows, each with its caption, page and grid place.
std::vector<UpdateItem> quietItems()
{
    std::vector<UpdateItem> quiet;
    for (const QuietRow& q : kQuiet) {
        const int boxes = q.gridRow < 0 ? 1 : 3;
        for (int k = 0; k < boxes; ++k) {
            UpdateItem it;
            it.index = q.firstItem + k;
            it.page = q.page;
            it.caption = QString::fromLatin1(q.caption);
            if (q.gridRow >= 0) {
                it.gridRow = q.gridRow;
                it.column = kGridColumns[k];
                // Every grid box keeps the row caption in rowCaption, but only the AMEX box (k ==
                // 2) keeps caption, so displayCaption builds "caption (NASDAQ)" or "caption
                // (NYSE)" for the other two.
                it.rowCaption = it.caption;
                if (it.column != X::AMEX)
                    it.caption.clear();
            }
            quiet.push_back(it);
        }
    }
    return quiet;
}

// One more than the highest box of the catalogue and of the quiet rows.
int itemCount(const pages::PageCatalogue& catalogue)
{
    // Starting at -1 makes an empty catalogue with an empty quiet table give a count of 0; with
    // kQuiet as shown the count is at least 60.
    int highest = -1;
    for (const pages::PageKind& kind : catalogue)
        for (const pages::UpdateBox& box : kind.boxes)
            highest = std::max(highest, box.item);
    for (const UpdateItem& q : quietItems())
        highest = std::max(highest, q.index);
    return highest + 1;
}

std::vector<UpdateItem> buildItems(const pages::PageCatalogue& catalogue)
{
    // If the highest box is 98, this makes 99 items, numbered 0 to 98 in the loop below.
    std::vector<UpdateItem> items(static_cast<std::size_t>(itemCount(catalogue)));
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].index = int(i);
    for (const pages::PageKind& kind : catalogue)
        for (const pages::UpdateBox& box : kind.boxes) {
            // box.item is within the table because itemCount sized it from these same boxes.
            UpdateItem& it = items[std::size_t(box.item)];
            it.caption = box.caption;
            it.page = box.page;
            it.gridRow = box.gridRow;
            it.column = box.column;
            it.rowCaption = box.rowCaption;
            // A box with no download keeps an empty procedure, so fetches() reports false for it.
            if (const pages::Download* d = catalogue.downloadOfItem(box.item))
                it.procedure = d->procedure;
        }
    for (const UpdateItem& q : quietItems())
        items[std::size_t(q.index)] = q;
    return items;
}

}  // namespace

UpdateChoices::UpdateChoices(const pages::PageCatalogue& catalogue)
    : m_items(buildItems(catalogue)), m_values(m_items.size(), Unticked)
{}

const UpdateItem& UpdateChoices::item(int n) const
{
    if (!validIndex(n))
        throw std::out_of_range("update item out of range");
    return items()[std::size_t(n)];
}

QString UpdateChoices::displayCaption(int n) const
{
    const UpdateItem& it = item(n);
    QString text = it.caption;
    // Only a grid box with no caption of its own gets the exchange suffix; any column other than
    // NASDAQ or NYSE is shown as AMEX.
    if (text.isEmpty() && it.column != ExchangeColumn::None) {
        const char* exchange = it.column == ExchangeColumn::NASDAQ ? " (NASDAQ)"
                               : it.column == ExchangeColumn::NYSE ? " (NYSE)"
                                                                   : " (AMEX)";
        text = it.rowCaption + QString::fromLatin1(exchange);
    }
    // The doubled ampersand is the stored form of a literal "&", so it is collapsed for display.
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

bool UpdateChoices::fetches(int n) const
{
    // An index outside the table gives false here instead of the throw that item() makes.
    return validIndex(n) && !items()[std::size_t(n)].procedure.isEmpty();
}

QList<int> UpdateChoices::pageItems(UpdatePage page) const
{
    QList<int> list;
    for (const UpdateItem& it : items())
        if (it.page == page)
            list << it.index;
    return list;
}

QList<int> UpdateChoices::columnItems(ExchangeColumn column) const
{
    // In the order of the rows, top to bottom.
    std::vector<const UpdateItem*> boxes;
    // Asking for None returns an empty list, because boxes outside the grid also carry None.
    if (column != ExchangeColumn::None)
        for (const UpdateItem& it : items())
            if (it.column == column)
                boxes.push_back(&it);
    // stable_sort keeps the box order among boxes that share a row.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const UpdateItem* a, const UpdateItem* b) { return a->gridRow < b->gridRow; });
    QList<int> list;
    for (const UpdateItem* it : boxes)
        list << it->index;
    return list;
}

void UpdateChoices::ensureLoaded()
{
    if (!m_loaded)
        load();
}

int UpdateChoices::value(int n)
{
    // The index is checked before loading, so a bad index never causes a settings read.
    if (!validIndex(n))
        return Unticked;
    ensureLoaded();
    return m_values[std::size_t(n)];
}

bool UpdateChoices::isTicked(int n)
{
    return value(n) == Ticked;
}

void UpdateChoices::setValue(int n, int value)
{
    if (!validIndex(n))
        return;
    ensureLoaded();
    // Any value other than Ticked or Greyed is stored as Unticked, so setValue(n, 5) stores 0.
    m_values[std::size_t(n)] = (value == Ticked || value == Greyed) ? value : Unticked;
}

void UpdateChoices::setTicked(int n, bool ticked)
{
    setValue(n, ticked ? Ticked : Unticked);
}

void UpdateChoices::setTicked(const QList<int>& list, bool ticked)
{
    for (int n : list)
        setTicked(n, ticked);
}

int UpdateChoices::tickedCount()
{
    ensureLoaded();
    int count = 0;
    // Greyed boxes are not counted, so a table with only greyed boxes makes anyTicked() false.
    for (int v : m_values)
        if (v == Ticked)
            ++count;
    return count;
}

bool UpdateChoices::anyTicked()
{
    return tickedCount() > 0;
}

void UpdateChoices::load()
{
    for (int n = 0; n < count(); ++n) {
        const QString text = Settings::GetSetting(Settings::UpdateValueName(n)).trimmed();
        int v = Unticked;
        // A missing setting counts as ticked, so with no stored Update<n> values every box starts
        // ticked.
        if (text.isEmpty())
            v = Ticked;
        else if (text == QLatin1String("1"))
            v = Ticked;
        else if (text == QLatin1String("2"))
            v = Greyed;
        m_values[std::size_t(n)] = v;
    }
    m_loaded = true;
}

void UpdateChoices::save()
{
    ensureLoaded();
    // Loading first means a save before any read writes the stored values back instead of the
    // constructor's zeros.
    for (int n = 0; n < count(); ++n)
        Settings::SaveSetting(Settings::UpdateValueName(n), QString::number(m_values[std::size_t(n)]));
}

void UpdateChoices::unload()
{
    // The values stay in memory, but the next read reloads them from the settings, dropping any
    // edits that were not saved.
    m_loaded = false;
}
