// The tree's 29 pictures: all there, all 16 x 16, each clearly its own, and the
// ones the tree shows.
#include "CatalogueFacts.h"
#include "PictureCompare.h"

#include "platform/TreeModel.h"
#include "platform/TreeView.h"
#include "tree/NavigationTree.h"
#include "tree/TreeImages.h"

#include <QIcon>

#include <gtest/gtest.h>

namespace {

using picturetest::ClearlyDifferentPixels;

// Pixels at least half opaque.
int solidPixels(const QImage& img)
{
    // Counts the pixels with alpha of at least 128.
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            count += qAlpha(img.pixel(x, y)) >= 128;
    return count;
}

}  // namespace

TEST(TreeImages, TwentyNinePicturesOfSixteenPixelsEachClearlyItsOwn)
{
    QVector<QImage> pictures;
    // Pictures are numbered from 1 to Count.
    for (int n = 1; n <= TreeImages::Count; ++n) {
        const QImage img = TreeImages::draw(n);
        ASSERT_FALSE(img.isNull()) << n;
        ASSERT_EQ(img.size(), QSize(16, 16)) << n;
        // More than 40 of the 256 pixels must be solid.
        EXPECT_GT(solidPixels(img), 40) << "picture " << n << " is nearly empty";
        pictures << img;
    }
    // Each pair is compared once, since j starts past i. The 29 pictures give 406 pairs, and each
    // pair must differ in at least 8 clearly different pixels.
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_GE(ClearlyDifferentPixels(pictures[i], pictures[j]), 8)
                << "pictures " << i + 1 << " and " << j + 1 << " look alike";
    // Numbers outside 1 to 29 give a null image.
    EXPECT_TRUE(TreeImages::draw(0).isNull());
    EXPECT_TRUE(TreeImages::draw(30).isNull());
    EXPECT_EQ(TreeImages::key(1), "book");
    EXPECT_EQ(TreeImages::key(11), "doc");
    // Picture 12 has no key, unlike 1 and 11.
    EXPECT_EQ(TreeImages::key(12), "");
}

// The tree's view takes image n from the image list, and the list holds the
// pictures drawn, 16 x 16 each.
TEST(TreeImages, TheTreeShowsTheDrawnPictures)
{
    const QVector<QIcon>& list = ImageList1();
    ASSERT_EQ(list.size(), TreeImages::Count);
    for (int n = 1; n <= TreeImages::Count; ++n) {
        // The list is 0-based and the pictures are 1-based, so icon n-1 holds picture n.
        const QIcon& icon = list[n - 1];
        ASSERT_FALSE(icon.isNull()) << n;
        EXPECT_EQ(icon.availableSizes().value(0), QSize(16, 16)) << n;
        EXPECT_EQ(ClearlyDifferentPixels(icon.pixmap(16, 16).toImage(), TreeImages::draw(n)), 0) << n;
    }

    TreeView view;
    NavigationTree nav(&view, test::catalogue());
    TreeModel* model = nav.model();
    // The root uses picture 1 and child n uses picture n. Equal cache keys show that each item
    // carries the listed icon itself.
    model->Add(QString(), TreeModel::tvwLast, QStringLiteral("R"), QStringLiteral("root"), 1);
    for (int n = 1; n <= TreeImages::Count; ++n)
        model->Add(QStringLiteral("R"), TreeModel::tvwChild, QStringLiteral("n%1").arg(n), QString::number(n), n);
    QTreeWidgetItem* root = view.itemOf(model->Node(QStringLiteral("R")));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), TreeImages::Count);
    for (int n = 1; n <= TreeImages::Count; ++n)
        EXPECT_EQ(root->child(n - 1)->icon(0).cacheKey(), list[n - 1].cacheKey()) << n;
}
