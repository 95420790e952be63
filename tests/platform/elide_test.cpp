// Cell texts cut to fit their cell end in "..." on the side asked for, keep as much of
// the text as fits and never split a character; measured in the font the test has, so
// what is checked is how the pieces relate, not pixels.
#include "platform/FlexGridView.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(ElidedCells, ACutTextEndsInDotsAndKeepsWhatFits)
{
    const QFontMetrics metrics(QGuiApplication::font());
    const QString dots = QStringLiteral("...");
    const QStringList texts{QStringLiteral("Mon, 7 Dec 2026 10:00:00 GMT"), QStringLiteral("1234567"),
                            QStringLiteral("a\U0001F600b\U0001F600c\U0001F600d")};
    for (const QString& text : texts) {
        const int full = metrics.horizontalAdvance(text);
        for (Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle}) {
            SCOPED_TRACE(text.toStdString() + " mode " + std::to_string(int(mode)));
            EXPECT_EQ(FlexGridView::elidedLine(text, metrics, full, mode), text);
            EXPECT_EQ(FlexGridView::elidedLine(text, metrics, full - 1, Qt::ElideNone), text);
            EXPECT_EQ(FlexGridView::elidedLine(text, metrics, 1, mode), dots);
            for (int width = metrics.horizontalAdvance(dots); width < full; width += 3) {
                const QString cut = FlexGridView::elidedLine(text, metrics, width, mode);
                EXPECT_LE(metrics.horizontalAdvance(cut), width) << cut.toStdString();
                const qsizetype at = cut.indexOf(dots);
                ASSERT_GE(at, 0) << cut.toStdString();
                const QString head = cut.left(at), tail = cut.mid(at + 3);
                EXPECT_TRUE(text.startsWith(head) && text.endsWith(tail)) << cut.toStdString();
                EXPECT_TRUE(mode != Qt::ElideRight || tail.isEmpty());
                EXPECT_TRUE(mode != Qt::ElideLeft || head.isEmpty());
                EXPECT_FALSE(!head.isEmpty() && head.back().isHighSurrogate());
                EXPECT_FALSE(!tail.isEmpty() && tail.front().isLowSurrogate());
                // One character more would not fit.
                if (mode == Qt::ElideRight) {
                    qsizetype more = head.size() + 1;
                    if (more < text.size() && text.at(more - 1).isHighSurrogate())
                        ++more;
                    EXPECT_GT(metrics.horizontalAdvance(text.left(more) + dots), width);
                }
            }
        }
    }
}

}  // namespace
