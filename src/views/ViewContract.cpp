/*
 * Carries out the shared view contract. It reads a view's page and then lets pending events run,
 * builds each kind of ViewError, resolves cache file paths, checks the catalogue pointer and shows
 * the one-cell grid message. ShowGridMessage wraps each grid call in its own guarded step, so a
 * failing call is logged and the next one still runs.
 */
#include "views/ViewContract.h"

#include "core/Misc.h"
#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/RuntimeError.h"
#include "stockdata/ProgramState.h"

#include <stdexcept>

Q_LOGGING_CATEGORY(lcViews, "tradewright.views")

QString ViewContext::readPage() const
{
    QString text = ReadFile(pagePath);
    // The page is read whole before any pending event runs, and the text is returned whether or
    // not afterRead is set.
    eventPass();
    return text;
}

ViewError ViewError::message(const QString& text)
{
    return ViewError(Message, 0, text);
}

ViewError ViewError::blank()
{
    return ViewError(Blank, 0, QString());
}

ViewError ViewError::untouched()
{
    return ViewError(Untouched, 0, QString());
}

ViewError ViewError::number(int n)
{
    // Only this kind carries a nonzero number; its text is the standard run-time description of n,
    // so number(53) holds 53 and that error's description.
    return ViewError(Number, n, RuntimeError::standardDescription(n));
}

const char* ViewError::what() const noexcept
{
    // Number falls through to the final return, which also answers for any value outside the enum.
    switch (m_kind) {
    case Message: return "view failed with a message";
    case Blank: return "view failed blank";
    case Untouched: return "view left the grid untouched";
    case Number: break;
    }
    return "view failed with a run-time error";
}

QString ViewContext::cachePath(const QString& fileName) const
{
    // Returning early keeps an empty name from resolving to the DataSheet folder itself.
    if (fileName.isEmpty())
        return QString();
    // With an appPath ending in "App" and the name "IBM.htm", the path passed to ResolvePath ends
    // in "App/Cache/DataSheet/IBM.htm".
    return ResolvePath(appPath + QStringLiteral("/Cache/DataSheet/") + fileName);
}

const pages::PageCatalogue& ViewContext::pageCatalogue() const
{
    if (!catalogue)
        throw std::logic_error("a view's context was made without the catalogue");
    return *catalogue;
}

QString StandardViewMessage(const QString& companyName)
{
    return QStringLiteral("Tradewright do not have additional information for ") + companyName;
}

namespace {

// Every step runs even when one before it failed: a message must get through
// whatever state the last view left the grid in.
template <typename Step>
void step(Step&& action)
{
    // Only exceptions derived from std::exception are logged and swallowed; anything else still
    // leaves the step and ends the message.
    try {
        action();
    } catch (const std::exception& e) {
        qCDebug(lcViews) << "grid message step skipped:" << e.what();
    }
}

}  // namespace

void ShowGridMessage(FlexGrid& fg, const QString& text, int stdRowHeight)
{
    step([&] { fg.setRedraw(false); });
    step([&] { fg.Clear(); });
    step([&] { fg.setRows(1); });
    step([&] { fg.setTextMatrix(0, 0, text); });
    // With a base row height of 240 twips the message row is 720 twips tall.
    step([&] { fg.setRowHeight(0, 3 * stdRowHeight); });
    // The grid's width is read at this moment, so the one column fills the grid as it is sized
    // now.
    step([&] { fg.setColWidth(0, fg.Width()); });
    // The message cell is (0, 0) whichever column was current before: centre
    // that cell, not whatever cell of row 0 the cursor was left on.
    step([&] { fg.setRow(0); });
    step([&] { fg.setCol(0); });
    step([&] { fg.setCellAlignment(FlexGrid::flexAlignCenterCenter); });
    step([&] { fg.setBackColor(FlexGrid::WindowBackground); });
    step([&] { fg.setGridLines(0); });
    step([&] { fg.setRedraw(true); });
}
