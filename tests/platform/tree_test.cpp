/*
 * Checks TreeModel, a tree of TreeNode objects looked up by unique, case-sensitive keys. Add
 * places a new node relative to an existing key or among the roots, and Node, Nodes and find look
 * nodes up by key, by index counted from 1, or by key returning null. Failures are thrown as
 * RuntimeError with a number, and Remove drops a whole subtree. The tests also cover expand and
 * selection state with their signals, and how a lock and setRedraw batch updates into one reset.
 */
#include "platform/TreeModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Runs f and returns the number of the RuntimeError it throws, or 0 if nothing is thrown. Any
// other exception is not caught.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Keys of the given nodes in their order, for comparing a whole level at once.
QStringList keys(const QVector<TreeNode*>& nodes)
{
    QStringList out;
    for (TreeNode* n : nodes)
        out << n->Key();
    return out;
}

}  // namespace

TEST(TreeModel, AddLookupAndShape)
{
    TreeModel t;
    // Add takes the relative's key, the relationship, the new key, the text and an optional image.
    // An empty relative with tvwLast appends a root.
    t.Add(QString(), TreeModel::tvwLast, "All", "Stocks-Group 1", 14);
    t.Add(QString(), TreeModel::tvwLast, "Market", "Market", 8);
    t.Add("All", TreeModel::tvwChild, "ID0", "IBM", 1);
    t.Add("All", TreeModel::tvwChild, "ID1", "MSFT", 1);
    t.Add("ID0", TreeModel::tvwChild, "AR0", "Profile", 9);

    EXPECT_EQ(t.Count(), 5);
    EXPECT_EQ(keys(t.roots()), QStringList({"All", "Market"}));
    TreeNode* ibm = t.Node("ID0");
    EXPECT_EQ(ibm->Text(), "IBM");
    EXPECT_EQ(ibm->Image(), 1);
    // Index counts from 1 in the order nodes were added. ID0 was the third Add, so its Index is 3,
    // and Nodes(5) is AR0, the fifth.
    EXPECT_EQ(ibm->Index(), 3);
    EXPECT_EQ(ibm->Parent()->Key(), "All");
    EXPECT_EQ(ibm->Children(), 1);
    EXPECT_EQ(ibm->Next()->Key(), "ID1");
    EXPECT_EQ(t.Nodes(5)->Key(), "AR0");
    // FullPath joins the texts, not the keys, of the node and its ancestors with a backslash.
    EXPECT_EQ(t.Node("AR0")->FullPath(), "Stocks-Group 1\\IBM\\Profile");
    // Keys are exact, case included.
    EXPECT_EQ(t.find("id0"), nullptr);
}

// tvwFirst, tvwLast, tvwNext and tvwPrevious place the new node among the relative's siblings, and
// only tvwChild puts it under the relative. Tracing P's children: b, then a before b, d last, c
// after b, and _ before a gives _, a, b, c, d. With no relative, tvwFirst puts R0 ahead of P among
// the roots.
TEST(TreeModel, RelationshipsPlaceTheNewNode)
{
    TreeModel t;
    t.Add(QString(), 1, "P", "P");
    t.Add("P", TreeModel::tvwChild, "b", "b");
    t.Add("b", TreeModel::tvwFirst, "a", "a");
    t.Add("b", TreeModel::tvwLast, "d", "d");
    t.Add("b", TreeModel::tvwNext, "c", "c");
    t.Add("a", TreeModel::tvwPrevious, "_", "_");
    t.Add(QString(), TreeModel::tvwFirst, "R0", "R0");
    EXPECT_EQ(keys(t.Node("P")->childNodes()), QStringList({"_", "a", "b", "c", "d"}));
    EXPECT_EQ(keys(t.roots()), QStringList({"R0", "P"}));
    // Index follows the order of adding, not the place in the tree.
    EXPECT_EQ(t.Node("_")->Index(), 6);
}

// 35602 is a duplicate key and 35601 a key or relative that is not there. 35600 is an index
// outside 1..Count, so with one node both 0 and 2 fail. 5 covers a relationship code out of range,
// such as 7, and a negative image.
TEST(TreeModel, ErrorsOfTheNodeCollection)
{
    TreeModel t;
    t.Add(QString(), 1, "All", "All");
    struct Case
    {
        const char* name;
        std::function<void()> call;
        int number;
    };
    const Case cases[] = {
        {"duplicate key", [&] { t.Add("All", 4, "All", "again"); }, 35602},
        {"missing relative", [&] { t.Add("Nope", 4, "X", "x"); }, 35601},
        {"missing key", [&] { t.Node("Nope"); }, 35601},
        {"remove missing", [&] { t.Remove("Nope"); }, 35601},
        {"index 0", [&] { t.Nodes(0); }, 35600},
        {"index past the end", [&] { t.Nodes(2); }, 35600},
        {"bad relationship", [&] { t.Add("All", 7, "Y", "y"); }, 5},
        {"negative picture", [&] { t.Add("All", 4, "Z", "z", -1); }, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.number) << c.name;
    // Every refused call left the tree as it was, with one node and none of X, Y or Z taken.
    EXPECT_EQ(t.Count(), 1);
    // A refused node leaves its key free.
    for (const char* key : {"X", "Y", "Z"})
        EXPECT_FALSE(t.contains(key)) << key;
    EXPECT_EQ(t.Add("All", 4, "Z", "z")->Key(), "Z");
    try {
        t.Add(QString(), 1, "All", "x");
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.description(), "Key is not unique in collection");
    }
}

// Removing A1 takes A11 with it. B is renumbered from 4 to 2 because removed nodes leave no gaps.
// The selection is cleared because the selected node went with the subtree.
TEST(TreeModel, RemoveTakesTheSubtreeAndRenumbers)
{
    TreeModel t;
    t.Add(QString(), 1, "A", "A");
    t.Add("A", 4, "A1", "A1");
    t.Add("A1", 4, "A11", "A11");
    t.Add(QString(), 1, "B", "B");
    t.Node("A11")->setSelected(true);

    t.Remove("A1");
    EXPECT_EQ(t.Count(), 2);
    EXPECT_FALSE(t.contains("A11"));
    EXPECT_EQ(t.Node("A")->Children(), 0);
    EXPECT_EQ(t.Node("B")->Index(), 2);
    EXPECT_EQ(t.SelectedItem(), nullptr);
    // The key is free again.
    EXPECT_NO_THROW(t.Add("A", 4, "A1", "again"));
}

TEST(TreeModel, ExpandAndSelection)
{
    TreeModel t;
    t.Add(QString(), 1, "A", "A", 1);
    t.Add("A", 4, "A1", "A1");
    t.Add("A1", 4, "A11", "A11");
    QSignalSpy expands(&t, &TreeModel::Expand);
    QSignalSpy collapses(&t, &TreeModel::Collapse);

    TreeNode* a = t.Node("A");
    a->setExpandedImage(2);
    // The node shows its Image until it is expanded; once expanded it shows ExpandedImage.
    EXPECT_EQ(a->shownImage(), 1);
    a->setExpanded(true);
    // Expand is raised only when the expanded flag actually changes.
    a->setExpanded(true);  // no change, no event
    EXPECT_EQ(a->shownImage(), 2);
    EXPECT_EQ(expands.count(), 1);
    a->setExpanded(false);
    EXPECT_EQ(collapses.count(), 1);

    // EnsureVisible expands every ancestor of the node.
    t.EnsureVisible(t.Node("A11"));
    EXPECT_TRUE(t.Node("A")->Expanded());
    EXPECT_TRUE(t.Node("A1")->Expanded());

    t.Node("A1")->setSelected(true);
    // Only one node can be selected, so selecting A11 clears A1.
    t.Node("A11")->setSelected(true);
    EXPECT_FALSE(t.Node("A1")->Selected());
    EXPECT_EQ(t.SelectedItem()->Key(), "A11");
}

TEST(TreeModel, RedrawOffSendsOneResetAtTheEnd)
{
    TreeModel t;
    QSignalSpy added(&t, &TreeModel::nodeAdded);
    QSignalSpy resets(&t, &TreeModel::reset);
    {
        // The guard from updatesLocked suppresses nodeAdded while it lives. Turning redraw back on
        // inside the lock emits nothing. A single reset follows when the guard goes out of scope,
        // and after that each Add emits nodeAdded again.
        auto lock = t.updatesLocked();
        t.setRedraw(false);
        t.Add(QString(), 1, "A", "A");
        t.Add("A", 4, "B", "B");
        t.setRedraw(true);  // still locked
        EXPECT_EQ(resets.count(), 0);
    }
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(resets.count(), 1);
    t.Add("A", 4, "C", "C");
    EXPECT_EQ(added.count(), 1);
}

// The full navigation tree: 146 fixed nodes, 201 stocks of 79 nodes, 100
// portfolio symbols.
TEST(TreeModel, FullSizedTree)
{
    TreeModel t;
    // The lock keeps the 16125 Adds from signalling one by one.
    auto lock = t.updatesLocked();
    for (const char* root : {"All", "Market", "Trans", "Radio", "TV"})
        t.Add(QString(), TreeModel::tvwLast, root, root);
    for (int i = 0; i < 141; ++i)
        t.Add("Market", TreeModel::tvwChild, QString("M%1x").arg(i), "m");
    for (int j = 0; j < 100; ++j)
        t.Add("Trans", TreeModel::tvwChild, QString("TID%1").arg(j), "SYM");
    for (int i = 0; i <= 200; ++i) {
        const QString id = QString("ID%1").arg(i);
        t.Add("All", TreeModel::tvwChild, id, "SYM", 1);
        for (int k = 0; k < 78; ++k)
            t.Add(id, TreeModel::tvwChild, QString("K%1_%2").arg(k).arg(i), "x", 3);
    }
    // The total is 5 roots, 141 market and 100 portfolio children, plus 201 stocks of 1 + 78 nodes
    // each. That is 5 + 141 + 100 + 15879 = 16125.
    EXPECT_EQ(t.Count(), 16125);
    EXPECT_EQ(t.Node("ID200")->Children(), 78);
    // K77_200 is the last node added, so its Index equals Count.
    EXPECT_EQ(t.Node("K77_200")->Index(), 16125);
    EXPECT_EQ(t.Node("All")->Children(), 201);
    // Clear empties the tree and frees every key, so find gives null.
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.find("ID0"), nullptr);
}
