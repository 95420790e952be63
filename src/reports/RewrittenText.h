#pragma once

#include "pages/PageScan.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A page as a list of rewrites would leave it, searched and cut where its characters
// lie. The reports and the summary sections describe their pages as "the page with
// its tags made lower case, its tabs made blanks, these words taken out ...", each
// rewrite over the whole text, every occurrence, in order (as ReplaceAll makes them);
// the sections then search that text and cut their tables out of it. Making the copy
// cost more than the rest of a section, and a page of megabytes more than it could
// keep in the processor's caches: RewrittenText gives every search and every cut
// of the rewritten text without it.
//
// Rewrites of two kinds:
//  - in place: a tab or a line feed made a blank, a word with capitals made lower case
//    ("TD" -> "td", "<TABLE" -> "<table"). Their characters keep their positions; a
//    search takes each page character as what these rewrites make of it, looking for
//    a marker's first and last character in every form that can become them.
//  - the others (words taken out, "</font></font>" made "</font>", a cell spread into
//    five ...), made only where their words occur: the page is scanned for them as far
//    as a search or a cut reaches, and each stretch around an occurrence is rewritten
//    apart, widened until the rewrites made inside it cannot reach its edges. The page
//    between these stretches is read where it lies.
// The result is that of the rewrites made one after the other over the whole text, for
// every page: the fuzz targets compare the two.
namespace reports {

// One replacement over a whole text: every occurrence of from, left to right and not
// overlapping, becomes to.
struct Rewrite
{
    const char* from;
    const char* to;
};

// Positions begin up to, not including, end of a text.
struct TextSpan
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - begin; }
    bool isEmpty() const { return end <= begin; }
};

class RewrittenText
{
public:
    // base must outlive the object; it stays as it is.
    RewrittenText(QStringView base, std::span<const Rewrite> rewrites);
    RewrittenText(const RewrittenText&) = delete;
    RewrittenText& operator=(const RewrittenText&) = delete;

    // No end: a search that may run to the end of the text.
    static constexpr qsizetype kEnd = std::numeric_limits<qsizetype>::max() / 4;

    // A marker as a search looks for it: the page characters that can become its
    // first and its last character (at most three each). Made once for a walk that
    // looks for it again and again.
    struct Marker
    {
        const char* data = nullptr;
        qsizetype size = -1;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
        char16_t first[3] = {};
        char16_t last[3] = {};
        int firstForms = 0;
        int lastForms = 0;
        // By rule (one bit each): whether the rule's replacement was compared with the
        // marker, and whether the marker can stand across it (agrees with it where the
        // two overlap), whatever stands around it.
        mutable std::uint64_t compared = 0;
        mutable std::uint64_t meets = 0;
        // For up to four rules, the offsets at which the marker agrees with the rule's
        // replacement: bit i for the marker starting i - (size - 1) characters after
        // the replacement's start (replacements that leave more than 64 offsets none).
        mutable int alignedRules[4] = {-1, -1, -1, -1};
        mutable std::uint64_t alignments[4] = {};
    };
    Marker marker(QLatin1String text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // The 0-based position in the rewritten text of the first marker at or after from
    // that ends at or before end; -1 when there is none. Without regard to the case of
    // A-Z (cs) the marker is given in lower case. An empty marker is found at from
    // while from is inside the text or at its end.
    qsizetype indexOf(QLatin1String marker, qsizetype from = 0, Qt::CaseSensitivity cs = Qt::CaseSensitive,
                      qsizetype end = kEnd);
    qsizetype indexOf(const Marker& marker, qsizetype from, qsizetype end = kEnd);
    // The rewritten characters of span put at the end of out (fewer where the text ends first).
    void appendTo(QString& out, TextSpan span);
    QString text(TextSpan span);
    // AppendCleanedCell of the text of span: its characters outside tags, each "&amp;" as
    // "&", blanks off both ends, put at the end of out; their number. Read where they lie
    // when no rewrite but those in place runs through span.
    qsizetype appendCleaned(QString& out, TextSpan span);
    // The length of the rewritten text; every rewrite is made up to the end for it.
    qsizetype size();
    // Whether every rewrite keeps positions (a character for a character); then a
    // span of the text is a span of the page.
    bool keepsPositions() const { return m_rules.empty(); }
    // The page as given.
    QStringView base() const { return m_base; }
    // The text of span, rewritten further by more, as one text of its own: what a
    // section gets when it cuts a piece out of its page and rewrites the piece. The
    // piece is read where it lies when this text keeps positions and no rewrite in
    // place runs across the piece's edges (a piece cut at a tag); otherwise it is
    // copied first. This text must outlive the piece.
    RewrittenText piece(TextSpan span, std::span<const Rewrite> more);

private:
    struct Owned
    {};
    RewrittenText(Owned, QString text, std::span<const Rewrite> rewrites);
    void setUp(std::span<const Rewrite> rewrites);

    struct Word
    {
        QString text;  // as the page has it; it becomes its lower case
    };
    struct Lowered
    {
        std::uint8_t word;
        std::uint8_t offset;
    };
    struct Rule
    {
        QString from;
        QString to;
        char16_t first[3] = {};  // the page characters that can become its first character
        int firstForms = 0;
        char16_t last[3] = {};  // and its last
        int lastForms = 0;
        // Whether its replacement, whatever stands around it, can hold no part of a later
        // rule's word: an occurrence with no other near it is then its replacement alone.
        bool alone = false;
    };
    // A stretch of the page being rewritten, [from, to), and the rules whose words occur
    // inside it on the page (one bit each; all of them when not known).
    struct Stretch
    {
        qsizetype from;
        qsizetype to;
        std::uint64_t rules;
    };
    // What a stretch's rewrites changed: [begin, end) of its text now, which stood at
    // [from, to) of the stretch on the page.
    struct Range
    {
        qsizetype begin;
        qsizetype end;
        qsizetype from;
        qsizetype to;
    };
    // A stretch [from, to) of the page whose rewritten text is m_store[at, at + length),
    // inside the stretch [windowFrom, windowTo) that was rewritten apart.
    struct Edit
    {
        qsizetype windowFrom;
        qsizetype windowTo;
        qsizetype from;
        qsizetype to;
        qsizetype at;
        qsizetype length;
        qsizetype shift;  // rewritten position of from, less from (settled edits only)
        int rule;         // the rule whose replacement alone its text is, or -1
    };
    // Whether a marker can stand across an edit's text: false only when the text is a
    // rule's replacement that the marker cannot overlap.
    bool mayMeet(const Marker& marker, const Edit& edit) const;
    // The first position in [start, end - marker length] of the rewritten text where
    // the marker stands across edit's text, read from the page around the edit at the
    // offsets where the marker agrees with the replacement; -1 when none, -2 when that
    // cannot be told so (the caller cuts the text around the edit out).
    qsizetype acrossEdit(const Marker& marker, qsizetype edit, qsizetype start, qsizetype end);
    // Where a rewritten position lies: in the page (run) or in an edit's text.
    struct Place
    {
        bool inRun;
        qsizetype base;      // run: the page position
        qsizetype runEnd;    // run: where the run stops (an edit, the settled part's end, the text's end)
        bool runEndsAtEdit;  // run: the next edit starts at runEnd
        qsizetype edit;      // the edit the place is in, or the edit after the run
        qsizetype offset;    // edit: the offset in its text
    };
    // The in-place rewrites of page character q.
    char16_t charAt(qsizetype q) const
    {
        const char16_t c = m_base[q].unicode();
        if (c >= 128 || m_kind[c] == 0)
            return c;
        if (m_kind[c] == 1)
            return u' ';
        return lowers(q) ? char16_t(c + 32) : c;
    }
    // Whether the capital at q (one a word holds) is made small: a word stands over it.
    bool lowers(qsizetype q) const
    {
        if (!m_pairs.empty() && (pairAt(q) || pairAt(q - 1)))
            return true;
        return !m_lowered[m_base[q].unicode()].empty() && longerWordAt(q);
    }
    bool pairAt(qsizetype at) const
    {
        if (at < 0 || at + 1 >= m_base.size())
            return false;
        const char16_t a = m_base[at].unicode();
        const char16_t b = m_base[at + 1].unicode();
        if (a >= 128 || b >= 128)
            return false;
        const std::size_t bit = std::size_t(a) * 128 + b;
        return (m_pairs[bit / 64] >> (bit % 64) & 1) != 0;
    }
    bool longerWordAt(qsizetype q) const;
    bool wordAt(const Word& word, qsizetype q) const;
    bool matchesAt(const Rule& rule, qsizetype q) const;
    // The page's characters of [from, to) rewritten in place, put at the end of out.
    void appendBase(QString& out, qsizetype from, qsizetype to) const;
    // The first position in [from, limit - marker length] of the page where marker
    // stands once the in-place rewrites are made; -1 when none.
    qsizetype searchBase(const Marker& n, qsizetype from, qsizetype limit) const;
    bool matchesBase(const Marker& n, qsizetype at) const;

    // ---- the other rewrites, made where their words occur ----
    // The first page position in [from, to) where a rule's word starts (once the
    // rewrites in place are made): its end in end, the rules that start there in rules.
    qsizetype nextOccurrence(qsizetype from, qsizetype to, qsizetype* end, std::uint64_t* rules) const;
    qsizetype occurrenceEnd(qsizetype at, std::uint64_t* rules) const;
    // The rules whose words occur inside [from, to) of the page.
    std::uint64_t rulesInside(qsizetype from, qsizetype to) const;
    void rewriteWindow(Stretch stretch);
    // The edit of one occurrence of one rule whose replacement stands alone, as
    // rewriteWindow makes it, without rewriting the stretch; false when it cannot.
    bool rewriteAlone(Stretch stretch, qsizetype at, qsizetype end);
    void settlePending();
    void updateSettled();
    // Scans on until the page before target is settled (or the whole page is).
    void settleUpTo(qsizetype target);
    Place locate(qsizetype position, qsizetype ahead);
    // The run of page text after edit (-1: from the start), settled at least ahead characters.
    Place runAfter(qsizetype edit, qsizetype ahead);
    qsizetype editStart(qsizetype i) const { return m_edits[std::size_t(i)].from + m_edits[std::size_t(i)].shift; }

    QStringView m_base;
    QString m_owned;  // the text of a piece that had to be copied
    std::vector<Rewrite> m_inPlaceRewrites;
    // In place.
    bool m_tabs = false;
    bool m_lineFeeds = false;
    std::vector<Word> m_words;
    qsizetype m_longestWord = 0;
    std::array<std::uint8_t, 128> m_kind{};           // 0 as it is, 1 a blank, 2 a capital a word may lower
    std::array<std::vector<Lowered>, 128> m_lowered;  // by capital: the longer words that hold it
    std::vector<std::uint64_t> m_pairs;               // two-letter words, by their two characters (128 x 128 bits)
    std::array<std::vector<std::uint8_t>, 128> m_wordsFrom;  // by first character
    bool m_inPlace = false;
    // The others.
    std::vector<Rule> m_rules;
    qsizetype m_longest = 0;
    std::vector<char16_t> m_starts;                // page characters a rule's word can start with
    std::array<std::uint64_t, 128> m_rulesFrom{};  // the rules an ASCII page character can start (bits)
    std::vector<Edit> m_edits;
    qsizetype m_settledEdits = 0;
    qsizetype m_lastPlace = 0;  // the edit of the last place found: the next is often at or after it
    QString m_store;
    QString m_cell;           // room for a cell that runs through an edit
    char16_t m_around[256];   // room for the text around an edit a search runs across
    std::u16string m_window;  // room for rewriting a stretch
    std::u16string m_out;
    qsizetype m_greedy = 0;  // one rule alone: where its next match may start
    qsizetype m_scan = 0;    // every occurrence starting before it is known
    bool m_pending = false;
    qsizetype m_pendingFrom = 0;
    qsizetype m_pendingTo = 0;
    std::uint64_t m_pendingRules = 0;
    int m_pendingCount = 0;      // the occurrences the pending stretch holds
    std::vector<Range> m_dirty;  // room for rewriting a stretch
    std::vector<Range> m_nextDirty;
    qsizetype m_settled = 0;  // the page before it is rewritten for good
    qsizetype m_reach = 0;
};

// The element scanner of pages/PageScan.h over a span of a rewritten text: every
// element from an `open` up to, not including, the next `close` after it, inside
// within, as ScanElementsWith hands them over the text of that span; fn (TextSpan
// element -> bool, false to stop) gets each. Positions are checked from within's begin.
template <typename Fn>
void ScanRewritten(RewrittenText& text, TextSpan within, QLatin1String open, QLatin1String close, ScanRules rules,
                   Fn&& fn)
{
    const RewrittenText::Marker opening = text.marker(open, rules.cs);
    const RewrittenText::Marker closing = text.marker(close, rules.cs);
    qsizetype position = within.begin;
    for (qsizetype round = 0; round < within.size(); ++round) {
        const qsizetype begin = text.indexOf(opening, position, within.end);
        if (begin < 0)
            return;
        pages_detail::checkPosition(begin - within.begin, rules.positions);
        const qsizetype end = text.indexOf(closing, begin, within.end);
        if (end < 0) {
            if (rules.unclosed == Unclosed::Fails)
                pages_detail::unclosedElement();
            return;
        }
        pages_detail::checkPosition(end - within.begin, rules.positions);
        if (!fn(TextSpan{begin, end}))
            return;
        position = end;
    }
}

// The 1-based searches and cuts of pages/PageText.h on a rewritten text.
// As FindText: the position of marker from start, 0 when absent; a start below 1 is error 5.
int FindIn(RewrittenText& text, int start, const char* marker);
// As FindQuiet: the same where a start below 1 finds nothing.
int FindQuietIn(RewrittenText& text, int start, const char* marker, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// As CutText: length characters from start; a start below 1 or a negative length is error 5.
TextSpan CutSpan(int start, int length);
// As CutRange: from begin up to end; empty when either is 0 or end comes before begin.
TextSpan RangeBetween(int begin, int end);

}  // namespace reports
