// The fund tables: one download of 22 pages, a box and a node each. The node's key
// is the fund's code, which also names the view shown (ViewCodeRule::Key) and the
// page's file.
#include "pages/CatalogueParts.h"
#include "pages/CatalogueRows.h"

namespace pages {

namespace {

using namespace rows;

// One fund page. key becomes the member's code and the tree node's key, page is the file name in
// the download, title goes to the member and the node, caption labels the update box, and folder
// is the node's parent.
struct FundDesc
{
    const char* key;
    const char* page;
    const char* title;
    // Written with "&&" where title says "and", and sometimes shortened.
    const char* caption;
    const char* folder;
};

// Order sets the box numbers. The 22 entries take 61 to 82, the range handed to market(). The
// seven F_Market funds come before the F_Fam ones, so each folder's entries are consecutive, as
// the first-child check relies on.
const FundDesc kFunds[] = {
    {"F_Conv", "convbndt.html", "Largest Convertible Bond Funds", "Largest Convertible Bond", "F_Market"},
    {"F_Growth", "agggrot.html", "Largest Growth Funds", "Largest Growth Funds", "F_Market"},
    {"F_Equity", "mut10t.html", "Largest Equity Funds", "Largest Equity Funds", "F_Market"},
    {"F_Yield", "hiyldt.html", "Largest High-Yield Bond Funds", "Largest High-Yield Bond Funds", "F_Market"},
    {"F_LMM", "mon11t.html", "Largest Money Market Funds", "Largest Money Market Funds", "F_Market"},
    {"F_Inter", "intert.html", "Largest International Funds", "Largest International Funds", "F_Market"},
    {"F_Precious", "premetlt.html", "Largest Precious Metals Funds", "Largest Precious Metals Funds", "F_Market"},
    {"F_Smith", "sbmmt.html", "Smith Barney Mutual and Money Market Funds", "Smith Barney Mutual && Money Market Funds",
     "F_Fam"},
    {"F_AIM", "aimmmt.html", "AIM Mutual and Money Market Funds", "AIM Mutual && Money Market Funds", "F_Fam"},
    {"F_Benham", "benmmt.html", "Benham Mutual and Money Market Funds", "Benham Mutual && Money Market Funds", "F_Fam"},
    {"F_Dean", "dwmmt.html", "Dean Witter Mutual and Money Market Funds", "Dean Witter Mutual && Money Market Funds",
     "F_Fam"},
    {"F_Franklin", "frtmmt.html", "Franklin/Templeton Mutual and Money Market Funds",
     "Franklin/Templeton Mutual && Money Market Funds", "F_Fam"},
    {"F_Fidelity", "fidmmt.html", "Fidelity Mutual and Money Market Funds", "Fidelity Mutual && Money Market Funds",
     "F_Fam"},
    {"F_Merrill", "mlmmt.html", "Merrill Lynch Mutual and Money Market Funds",
     "Merrill Lynch Mutual && Money Market Funds", "F_Fam"},
    {"F_Janus", "janmmt.html", "Janus Mutual and Money Funds", "Janus Mutual && Money Funds", "F_Fam"},
    {"F_Putnam", "putmmt.html", "Putnam Mutual and Money Market Funds", "Putnam Mutual && Money Market Funds", "F_Fam"},
    {"F_Scudder", "scdmmt.html", "Scudder Mutual and Money Market Funds", "Scudder Mutual && Money Market Funds",
     "F_Fam"},
    {"F_Stagecoach", "Ssgcmmt.htmls", "Stagecoach Mutual and Money Market Funds", "Stagecoach Mutual && Money Market",
     "F_Fam"},
    {"F_Strong", "strmmt.html", "Strong Mutual and Money Market Funds", "Strong Mutual && Money Market Funds", "F_Fam"},
    {"F_T", "trpmmt.html", "T. Rowe Price Mutual and Money Market Funds", "T. Rowe Price Mutual && Money Market",
     "F_Fam"},
    {"F_Twentieth", "twcmmt.html", "Twentieth Century Mutual and Money Market Funds",
     "Twentieth Century Mutual && Money Market", "F_Fam"},
    {"F_Vanguard", "vanmmt.html", "Vanguard Mutual and Money Market Funds", "Vanguard Mutual && Money Market Funds",
     "F_Fam"},
};

// The funds in box order, from box 61; each folder's first node is its first child.
ListedPages fundPages(const View& view)
{
    ListedPages out;
    // Boxes number consecutively: F_Conv gets 61 and F_Vanguard 82.
    int item = 61;
    QString folder;
    for (const FundDesc& f : kFunds) {
        Member m;
        m.item = item++;
        m.code = QString::fromLatin1(f.key);
        m.page = QString::fromLatin1(f.page);
        m.title = QString::fromLatin1(f.title);
        TreeLeaf node = leaf(f.folder, f.key, f.title, "", m.code);
        node.view = view.code;  // the view's code with the key makes CurrentView: "F_Conv"
        // Since folder starts empty, the first node in each new folder becomes its first child:
        // F_Conv in F_Market and F_Smith in F_Fam.
        if (node.parent != folder)
            node = first(node);
        // Tracks the previous node's parent, so a folder change is noticed only between adjacent
        // entries.
        folder = node.parent;
        UpdateBox box = updateBox(m.item, f.caption, UpdatePage::Funds);
        // Each fund's member, box and node are handed over together.
        out.add(std::move(m), std::move(box), std::move(node));
    }
    return out;
}

}  // namespace

void addFunds(std::vector<PageKind>& rows)
{
    // One list view serves every fund; with ViewCodeRule::Key, the code of the view shown comes
    // from the node's key.
    View v = leaving(list("F_", zoom));
    v.viewCode = ViewCodeRule::Key;
    pointer(v, cols({0}));
    v.zoomable = true;
    // Five widths, one per zoomed column.
    v.zoomWidths = {12, 48, 12, 12, 12};
    // The box range 61 to 82 matches the item numbers fundPages assigns, 61 plus the position in
    // kFunds.
    Download d = market("UpdateFunds", 61, 82, Site::MarketData, "/cgi-bin/htx.exe/dbcfiles/{PAGE}?SOURCE=blq/ASK",
                        false, "{KEY}.Sh", Fetch, SizeRule::None, 0, "Updating {TITLE}");
    // The view is finished before fundPages runs, because each node copies its code. The members
    // built there then move into the single download.
    ListedPages funds = fundPages(v);
    d.members = std::move(funds.members);
    // A single market-scope kind: one download, the fund boxes, the one view and the tree leaves.
    rows.push_back({PageId::Funds, Scope::Market, {d}, funds.boxes, {v}, funds.leaves});
}

}  // namespace pages
