// The tree's market-list nodes against the market lists' own table: each node shows
// the view and argument its list index shows from the menu.
#include "CatalogueFacts.h"

#include "market/MarketLists.h"
#include "tree/NodeDispatcher.h"

#include <gtest/gtest.h>

TEST(ShowMarketList, TheTreesMarketListNodesShowWhatTheListIndexShows)
{
    int lists = 0;
    const NodeArms arms(test::catalogue());
    for (const KeyArm& arm : arms.keyArms()) {
        if (arm.target.marketList < 0)
            continue;
        SCOPED_TRACE(arm.key);
        ++lists;
        const auto target = MarketListFor(test::catalogue(), arm.target.marketList);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->code, QLatin1String(arm.target.code));
        EXPECT_EQ(target->key, QLatin1String(arm.target.key));
    }
    EXPECT_EQ(lists, 30);
}
