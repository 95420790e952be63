#include "stockdata/EditorWindows.h"

#include "platform/InputCodes.h"

namespace {

constexpr int kBelowTickerTwips = 700;

}  // namespace

QPoint ScreenPositionBelowTicker(const QPoint& screenOrigin, int mainWidth, int tickerTopTwips, int dialogWidth)
{
    return screenOrigin +
           QPoint(mainWidth / 2 - dialogWidth / 2, (tickerTopTwips + kBelowTickerTwips) / input::TwipsPerPixel);
}

QPoint DialogPosition(const QRect& mainFrame, int clientTop, int tickerTopTwips, const QSize& dialogSize)
{
    const int left = mainFrame.left() + (mainFrame.width() - dialogSize.width()) / 2;
    const int top = clientTop + (tickerTopTwips + kBelowTickerTwips) / input::TwipsPerPixel;
    return QPoint(left, top);
}
