#include "reports/RewrittenText.h"

#include "pages/PageText.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace reports {
namespace {

bool isCapital(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool isSmall(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

char16_t lowered(char16_t c)
{
    return isCapital(c) ? char16_t(c + 32) : c;
}

// Whether a and b, b put d characters after a's start, agree wherever both stand:
// then a text can hold both there at once.
bool agree(QStringView a, QStringView b, qsizetype d)
{
    for (qsizetype j = d; j < a.size() && j - d < b.size(); ++j)
        if (a[j] != b[j - d])
            return false;
    return true;
}

// Whether rewriting words in place, all at once on the page, gives what the rewrites
// give one after the other: no two of their occurrences can overlap, and making one
// lower case cannot make or spoil another, before or after it.
bool independent(const std::vector<QString>& words)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QString& u = words[i];
        const QString lowU = u.toLower();
        for (std::size_t j = 0; j < words.size(); ++j) {
            const QString& v = words[j];
            const QString lowV = v.toLower();
            for (qsizetype d = 0; d < u.size(); ++d) {
                if ((d > 0 || i != j) && agree(u, v, d))
                    return false;
                if (agree(lowU, v, d) || agree(u, lowV, d))
                    return false;
            }
        }
    }
    return true;
}

// A rewrite made in place: a tab or a line feed to a blank, or an ASCII word with
// capitals (and no blank) to its lower case.
enum class InPlace { No, Tab, LineFeed, Word };

InPlace inPlace(QLatin1String from, QLatin1String to)
{
    if (to == QLatin1String(" ") && from == QLatin1String("\t"))
        return InPlace::Tab;
    if (to == QLatin1String(" ") && from == QLatin1String("\n"))
        return InPlace::LineFeed;
    if (from.size() != to.size() || from.isEmpty())
        return InPlace::No;
    bool capital = false;
    for (qsizetype k = 0; k < from.size(); ++k) {
        const char16_t c = static_cast<unsigned char>(from[k].toLatin1());
        if (c >= 128 || c <= u' ' || to[k].unicode() != lowered(c))
            return InPlace::No;
        capital = capital || isCapital(c);
    }
    return capital ? InPlace::Word : InPlace::No;
}

// The page characters that can become wanted (cs: without regard to case, the
// wanted character given in lower case), at most three.
struct CharClass
{
    char16_t forms[3] = {};
    int count = 0;

    void add(char16_t c)
    {
        for (int k = 0; k < count; ++k)
            if (forms[k] == c)
                return;
        if (count < 3)
            forms[count++] = c;
    }
    bool has(char16_t c) const
    {
        for (int k = 0; k < count; ++k)
            if (forms[k] == c)
                return true;
        return false;
    }
};

}  // namespace

RewrittenText::RewrittenText(QStringView base, std::span<const Rewrite> rewrites) : m_base(base)
{
    setUp(rewrites);
}

RewrittenText::RewrittenText(Owned, QString text, std::span<const Rewrite> rewrites) : m_owned(std::move(text))
{
    m_base = m_owned;
    setUp(rewrites);
}

void RewrittenText::setUp(std::span<const Rewrite> rewrites)
{
    // The in-place rewrites come first; from the first one that is not, every rewrite
    // is made where its word occurs.
    std::vector<QString> words;
    std::size_t k = 0;
    for (; k < rewrites.size(); ++k) {
        const QLatin1String from(rewrites[k].from);
        const QLatin1String to(rewrites[k].to);
        if (from.isEmpty())
            continue;  // changes nothing
        const InPlace kind = inPlace(from, to);
        if (kind == InPlace::No)
            break;
        m_inPlaceRewrites.push_back(rewrites[k]);
        if (kind == InPlace::Tab)
            m_tabs = true;
        else if (kind == InPlace::LineFeed)
            m_lineFeeds = true;
        else
            words.push_back(QString(from));
    }
    if (words.size() > 255 || !independent(words)) {
        // Not seen in the program's lists: such words are made where they occur.
        words.clear();
        m_inPlaceRewrites.clear();
        m_tabs = m_lineFeeds = false;
        k = 0;
    }
    for (const QString& w : words) {
        const auto index = static_cast<std::uint8_t>(m_words.size());
        m_words.push_back({w});
        m_longestWord = std::max(m_longestWord, w.size());
        m_wordsFrom[w[0].unicode()].push_back(index);
        const bool pair = w.size() == 2 && w[0].unicode() < 128 && w[1].unicode() < 128;
        if (pair) {
            if (m_pairs.empty())
                m_pairs.assign(128 * 128 / 64, 0);
            const std::size_t bit = std::size_t(w[0].unicode()) * 128 + w[1].unicode();
            m_pairs[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
        for (qsizetype j = 0; j < w.size(); ++j) {
            if (isCapital(w[j].unicode())) {
                if (!pair)
                    m_lowered[w[j].unicode()].push_back({index, static_cast<std::uint8_t>(j)});
                m_kind[w[j].unicode()] = 2;
            }
        }
    }
    if (m_tabs)
        m_kind[u'\t'] = 1;
    if (m_lineFeeds)
        m_kind[u'\n'] = 1;
    m_inPlace = m_tabs || m_lineFeeds || !m_words.empty();

    for (; k < rewrites.size() && m_rules.size() < 64; ++k) {
        const QLatin1String from(rewrites[k].from);
        if (from.isEmpty())
            continue;
        Rule rule{QString(from), QString(QLatin1String(rewrites[k].to))};
        m_longest = std::max(m_longest, from.size());
        const std::uint64_t bit = std::uint64_t(1) << m_rules.size();
        // The page characters that can become the word's first and last character.
        const auto formsOf = [&](char16_t c, const auto& add) {
            add(c);
            if (isSmall(c) && m_kind[c - 32] == 2)
                add(char16_t(c - 32));
            if (c == u' ') {
                if (m_tabs)
                    add(u'\t');
                if (m_lineFeeds)
                    add(u'\n');
            }
        };
        formsOf(from[0].unicode(), [&](char16_t c) {
            if (std::find(m_starts.begin(), m_starts.end(), c) == m_starts.end())
                m_starts.push_back(c);
            if (c < 128)
                m_rulesFrom[c] |= bit;
            if (rule.firstForms < 3)
                rule.first[rule.firstForms++] = c;
        });
        formsOf(from[from.size() - 1].unicode(), [&](char16_t c) {
            if (rule.lastForms < 3)
                rule.last[rule.lastForms++] = c;
        });
        m_rules.push_back(rule);
    }
    // A later word that agrees with a replacement where the two overlap could be made
    // across it; an empty replacement joins the text around it into anything.
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const QString& to = m_rules[r].to;
        bool alone = !to.isEmpty();
        for (std::size_t s = r + 1; s < m_rules.size() && alone; ++s) {
            const QString& word = m_rules[s].from;
            for (qsizetype d = -(word.size() - 1); d < to.size() && alone; ++d)
                alone = d >= 0 ? !agree(to, word, d) : !agree(word, to, -d);
        }
        m_rules[r].alone = alone;
    }
    if (k < rewrites.size())
        throw std::logic_error("more rewrites than a rewritten text makes");
    if (m_rules.empty()) {
        m_settled = m_base.size();
        m_scan = m_base.size();
    } else {
        // How far before an occurrence the rewrites made around it can change the
        // text: each rewrite can reach one word further than the one before, and a
        // stretch is widened a word at a time.
        const qsizetype step = std::max<qsizetype>(1, m_longest - 1);
        m_reach = m_rules.size() == 1 ? 0 : (qsizetype(m_rules.size()) + 3) * step + m_longest;
    }
}

// ---- in place --------------------------------------------------------------------

bool RewrittenText::wordAt(const Word& word, qsizetype q) const
{
    const qsizetype n = word.text.size();
    if (q < 0 || q + n > m_base.size())
        return false;
    const char16_t* page = m_base.utf16() + q;
    const char16_t* w = QStringView(word.text).utf16();
    for (qsizetype j = 0; j < n; ++j)
        if (page[j] != w[j])
            return false;
    return true;
}

bool RewrittenText::longerWordAt(qsizetype q) const
{
    for (const Lowered& l : m_lowered[m_base[q].unicode()])
        if (wordAt(m_words[l.word], q - l.offset))
            return true;
    return false;
}

bool RewrittenText::matchesAt(const Rule& rule, qsizetype q) const
{
    const qsizetype n = rule.from.size();
    if (q < 0 || q + n > m_base.size())
        return false;
    const char16_t* page = m_base.utf16() + q;
    const char16_t* w = QStringView(rule.from).utf16();
    for (qsizetype j = 0; j < n; ++j) {
        // A page character that no rewrite in place touches must be the word's own.
        const char16_t c = page[j];
        if (c == w[j] && (c >= 128 || m_kind[c] == 0))
            continue;
        if (charAt(q + j) != w[j])
            return false;
    }
    return true;
}

void RewrittenText::appendBase(QString& out, qsizetype from, qsizetype to) const
{
    if (to <= from)
        return;
    const qsizetype at = out.size();
    out.append(m_base.sliced(from, to - from));
    if (!m_inPlace)
        return;
    QChar* const d = out.data() + at - from;  // d[q] is page character q
    const char16_t* const page = m_base.utf16();
    for (qsizetype q = std::max<qsizetype>(0, from - (m_longestWord - 1)); q < to; ++q) {
        const char16_t c = page[q];
        if (c >= 128 || m_kind[c] == 0)
            continue;  // only a blank or a word's character changes, and every word has a capital
        if (m_kind[c] == 1) {
            if (q >= from)
                d[q] = u' ';
            continue;
        }
        if (q >= from && lowers(q))
            d[q] = QChar(lowered(c));
    }
}

RewrittenText::Marker RewrittenText::marker(QLatin1String text, Qt::CaseSensitivity cs) const
{
    Marker n;
    n.data = text.data();
    n.size = text.size();
    n.cs = cs;
    if (text.isEmpty())
        return n;
    const bool anyCase = cs == Qt::CaseInsensitive;
    const auto forms = [&](char16_t wanted, char16_t* out, int& count) {
        const auto add = [&](char16_t c) {
            for (int k = 0; k < count; ++k)
                if (out[k] == c)
                    return;
            if (count < 3)
                out[count++] = c;
        };
        if (anyCase && isCapital(wanted))
            return;  // a text made lower case holds no capital
        add(wanted);
        if (isSmall(wanted) && (anyCase || m_kind[wanted - 32] == 2))
            add(char16_t(wanted - 32));
        if (wanted == u' ') {
            if (m_tabs)
                add(u'\t');
            if (m_lineFeeds)
                add(u'\n');
        }
    };
    forms(static_cast<unsigned char>(text[0].toLatin1()), n.first, n.firstForms);
    forms(static_cast<unsigned char>(text[text.size() - 1].toLatin1()), n.last, n.lastForms);
    return n;
}

bool RewrittenText::matchesBase(const Marker& n, qsizetype at) const
{
    const char16_t* page = m_base.utf16() + at;
    if (n.cs == Qt::CaseInsensitive) {
        // The rewrites in place only make letters small: the page's letters folded are theirs.
        for (qsizetype j = 0; j < n.size; ++j) {
            char16_t p = page[j];
            if (p < 128 && m_kind[p] == 1)
                p = u' ';
            if (lowered(p) != static_cast<unsigned char>(n.data[j]))
                return false;
        }
        return true;
    }
    qsizetype smallUpTo = 0;  // the capitals before it are made small (a two-letter word over them)
    for (qsizetype j = 0; j < n.size; ++j) {
        const char16_t w = static_cast<unsigned char>(n.data[j]);
        const char16_t p = page[j];
        if (p >= 128 || m_kind[p] == 0) {
            if (p != w)
                return false;
        } else if (m_kind[p] == 1) {
            if (w != u' ')
                return false;
        } else {
            if (p != w && p + 32 != w)
                return false;  // neither the capital nor its small letter
            // A two-letter word starting here makes this capital and the next small.
            bool small = j < smallUpTo;
            if (!small && !m_pairs.empty() && pairAt(at + j)) {
                small = true;
                smallUpTo = j + 2;
            }
            if (!small)
                small = lowers(at + j);
            if (small == (p == w))
                return false;  // a capital made small where the marker has it, or one left where it has a small
        }
    }
    return true;
}

namespace {

// The first position in [at, last] where a first form stands and a last form n - 1
// further on, and matches(position) holds; -1 when none. F and L forms are compared.
template <int F, int L, typename Matches>
qsizetype scanForms(const char16_t* data, qsizetype at, qsizetype last, qsizetype n, const char16_t* first,
                    const char16_t* final, Matches&& matches)
{
#if defined(__SSE2__)
    __m128i f[F];
    __m128i l[L];
    for (int k = 0; k < F; ++k)
        f[k] = _mm_set1_epi16(static_cast<short>(first[k]));
    for (int k = 0; k < L; ++k)
        l[k] = _mm_set1_epi16(static_cast<short>(final[k]));
    for (; at + 8 <= last + 1; at += 8) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + n - 1));
        __m128i heads = _mm_cmpeq_epi16(head, f[0]);
        for (int k = 1; k < F; ++k)
            heads = _mm_or_si128(heads, _mm_cmpeq_epi16(head, f[k]));
        __m128i tails = _mm_cmpeq_epi16(tail, l[0]);
        for (int k = 1; k < L; ++k)
            tails = _mm_or_si128(tails, _mm_cmpeq_epi16(tail, l[k]));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(heads, tails)));
        while (mask != 0) {
            const int bit = std::countr_zero(mask);  // each position sets two bits
            if (matches(at + bit / 2))
                return at + bit / 2;
            mask &= ~(3u << bit);
        }
    }
#endif
    const auto has = [](const char16_t* forms, int count, char16_t c) {
        for (int k = 0; k < count; ++k)
            if (forms[k] == c)
                return true;
        return false;
    };
    for (; at <= last; ++at)
        if (has(first, F, data[at]) && has(final, L, data[at + n - 1]) && matches(at))
            return at;
    return -1;
}

}  // namespace

qsizetype RewrittenText::searchBase(const Marker& needle, qsizetype from, qsizetype limit) const
{
    const qsizetype n = needle.size;
    limit = std::min(limit, m_base.size());
    if (n == 0)
        return from <= limit ? from : -1;
    const qsizetype last = limit - n;  // the last position the marker fits at
    if (from < 0 || from > last)
        return -1;
    if (!m_inPlace && needle.cs == Qt::CaseSensitive)
        return IndexOfText(m_base.first(limit), QLatin1String(needle.data, needle.size), from);
    const char16_t* const data = m_base.utf16();
    const auto matches = [&](qsizetype at) { return matchesBase(needle, at); };
    const char16_t* f = needle.first;
    const char16_t* l = needle.last;
    switch (needle.firstForms * 4 + needle.lastForms) {
    case 1 * 4 + 1: return scanForms<1, 1>(data, from, last, n, f, l, matches);
    case 1 * 4 + 2: return scanForms<1, 2>(data, from, last, n, f, l, matches);
    case 1 * 4 + 3: return scanForms<1, 3>(data, from, last, n, f, l, matches);
    case 2 * 4 + 1: return scanForms<2, 1>(data, from, last, n, f, l, matches);
    case 2 * 4 + 2: return scanForms<2, 2>(data, from, last, n, f, l, matches);
    case 2 * 4 + 3: return scanForms<2, 3>(data, from, last, n, f, l, matches);
    case 3 * 4 + 1: return scanForms<3, 1>(data, from, last, n, f, l, matches);
    case 3 * 4 + 2: return scanForms<3, 2>(data, from, last, n, f, l, matches);
    case 3 * 4 + 3: return scanForms<3, 3>(data, from, last, n, f, l, matches);
    default: return -1;  // a form of none: a capital searched without regard to case
    }
}

// ---- the other rewrites ----------------------------------------------------------

qsizetype RewrittenText::occurrenceEnd(qsizetype at, std::uint64_t* rules) const
{
    const char16_t c = m_base[at].unicode();
    std::uint64_t candidates = c < 128 ? m_rulesFrom[c] : ~std::uint64_t(0);
    qsizetype found = -1;
    while (candidates != 0) {
        const int r = std::countr_zero(candidates);
        candidates &= candidates - 1;
        if (r >= int(m_rules.size()))
            break;
        const Rule& rule = m_rules[std::size_t(r)];
        const qsizetype end = at + rule.from.size();
        if (end > m_base.size())
            continue;
        const char16_t last = m_base[end - 1].unicode();
        if (last != rule.last[0] &&
            (rule.lastForms < 2 || (last != rule.last[1] && (rule.lastForms < 3 || last != rule.last[2]))))
            continue;
        if (!matchesAt(rule, at))
            continue;
        found = std::max(found, end);
        *rules |= std::uint64_t(1) << r;
    }
    return found;
}

qsizetype RewrittenText::nextOccurrence(qsizetype from, qsizetype to, qsizetype* end, std::uint64_t* rules) const
{
    const char16_t* const data = m_base.utf16();
    to = std::min(to, m_base.size());
    const auto occurrence = [&](qsizetype at) {
        std::uint64_t found = 0;
        const qsizetype e = occurrenceEnd(at, &found);
        if (e >= 0) {
            *end = e;
            *rules = found;
        }
        return e >= 0;
    };
    qsizetype at = from;
#if defined(__SSE2__)
    // The first of the eight characters from block marked in hits where an occurrence starts.
    const auto firstOccurrence = [&](__m128i hits, qsizetype block) -> qsizetype {
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask != 0) {
            const int bit = std::countr_zero(mask);
            if (occurrence(block + bit / 2))
                return block + bit / 2;
            mask &= ~(3u << bit);
        }
        return -1;
    };
    if (m_rules.size() <= 4) {
        // Few rules: each one's first and last character looked for at once, so that
        // a page's many "<" pass only where a word of a rule can stand.
        struct Vectors
        {
            __m128i first[3];
            __m128i last[3];
            int firstForms;
            int lastForms;
            qsizetype tail;
        } rules[4];
        const std::size_t count = m_rules.size();
        for (std::size_t r = 0; r < count; ++r) {
            const Rule& rule = m_rules[r];
            rules[r].firstForms = rule.firstForms;
            rules[r].lastForms = rule.lastForms;
            rules[r].tail = rule.from.size() - 1;
            for (int k = 0; k < rule.firstForms; ++k)
                rules[r].first[k] = _mm_set1_epi16(static_cast<short>(rule.first[k]));
            for (int k = 0; k < rule.lastForms; ++k)
                rules[r].last[k] = _mm_set1_epi16(static_cast<short>(rule.last[k]));
        }
        const qsizetype n = m_base.size();
        for (; at + 8 <= to && at + 8 + m_longest - 1 <= n; at += 8) {
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            __m128i hits = _mm_setzero_si128();
            for (std::size_t r = 0; r < count; ++r) {
                const Vectors& v = rules[r];
                __m128i heads = _mm_cmpeq_epi16(head, v.first[0]);
                for (int k = 1; k < v.firstForms; ++k)
                    heads = _mm_or_si128(heads, _mm_cmpeq_epi16(head, v.first[k]));
                const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + v.tail));
                __m128i tails = _mm_cmpeq_epi16(tail, v.last[0]);
                for (int k = 1; k < v.lastForms; ++k)
                    tails = _mm_or_si128(tails, _mm_cmpeq_epi16(tail, v.last[k]));
                hits = _mm_or_si128(hits, _mm_and_si128(heads, tails));
            }
            if (const qsizetype hit = firstOccurrence(hits, at); hit >= 0)
                return hit;
        }
    } else if (m_starts.size() <= 8) {
        __m128i starts[8];
        const std::size_t count = m_starts.size();
        for (std::size_t k = 0; k < count; ++k)
            starts[k] = _mm_set1_epi16(static_cast<short>(m_starts[k]));
        for (; at + 8 <= to; at += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            __m128i hits = _mm_cmpeq_epi16(chars, starts[0]);
            for (std::size_t k = 1; k < count; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi16(chars, starts[k]));
            if (const qsizetype hit = firstOccurrence(hits, at); hit >= 0)
                return hit;
        }
    }
#endif
    for (; at < to; ++at) {
        const char16_t c = data[at];
        const bool start =
            c < 128 ? m_rulesFrom[c] != 0 : std::find(m_starts.begin(), m_starts.end(), c) != m_starts.end();
        if (start && occurrence(at))
            return at;
    }
    return -1;
}

std::uint64_t RewrittenText::rulesInside(qsizetype from, qsizetype to) const
{
    std::uint64_t rules = 0;
    qsizetype end = 0;
    for (qsizetype at = from; at < to;) {
        std::uint64_t found = 0;
        at = nextOccurrence(at, to, &end, &found);
        if (at < 0)
            break;
        // Only a word that ends inside counts.
        for (std::size_t r = 0; r < m_rules.size(); ++r)
            if ((found >> r & 1) && at + m_rules[r].from.size() <= to)
                rules |= std::uint64_t(1) << r;
        ++at;
    }
    return rules;
}

void RewrittenText::rewriteWindow(Stretch stretch)
{
    const qsizetype n = m_base.size();
    const qsizetype margin = m_longest - 1;  // no rewrite may touch this much at either edge
    const qsizetype step = std::max<qsizetype>(1, margin);
    qsizetype& from = stretch.from;
    qsizetype& to = stretch.to;
    bool known = true;  // whether stretch.rules holds every rule whose word occurs inside
    for (;;) {
        // A stretch that meets one rewritten before is rewritten with it.
        while (qsizetype(m_edits.size()) > m_settledEdits && m_edits.back().windowTo > from) {
            const Edit& last = m_edits.back();
            from = std::min(from, last.windowFrom);
            to = std::max(to, last.windowTo);
            m_store.resize(last.at);
            m_edits.pop_back();
            known = false;
        }
        if (from < m_settled)
            throw std::logic_error("a rewritten stretch reached text already settled");
        if (!known) {
            stretch.rules = rulesInside(from, to);
            known = true;
        }
        m_window.resize(std::size_t(to - from));
        for (qsizetype q = from; q < to; ++q)
            m_window[std::size_t(q - from)] = charAt(q);
        m_dirty.clear();
        bool widened = false;
        for (std::size_t r = 0; r < m_rules.size() && !widened; ++r) {
            const Rule& rule = m_rules[r];
            const QStringView word(rule.from);
            const qsizetype length = word.size();
            const QStringView text(m_window.data(), qsizetype(m_window.size()));
            qsizetype q = -1;
            if (stretch.rules >> r & 1) {
                q = IndexOfText(text, word, 0);
            } else {
                // The word is not on the page here: only an earlier rewrite can have made
                // it, across what it changed.
                for (const Range& d : m_dirty) {
                    const qsizetype begin = std::max<qsizetype>(0, d.begin - length + 1);
                    const qsizetype end = std::min(text.size(), std::max(d.end, d.begin + 1) + length - 1);
                    if (IndexOfText(text.first(end), word, begin) >= 0) {
                        q = IndexOfText(text, word, 0);
                        break;
                    }
                }
            }
            if (q < 0)
                continue;
            m_out.clear();
            m_nextDirty.clear();
            const qsizetype delta = rule.to.size() - length;
            const char16_t* const with = QStringView(rule.to).utf16();
            qsizetype shift = 0;      // this rewrite's change of length before the match
            qsizetype cleanText = 0;  // the text before q that no range holds begins at cleanText,
            qsizetype cleanFrom = 0;  // which stood at cleanFrom of the stretch
            qsizetype lastEnd = -1;   // where the last change made ends, in the text before this rewrite
            std::size_t d = 0;
            qsizetype at = 0;
            while (q >= 0) {
                // A rewrite at an edge could meet the text outside: the stretch grows.
                if (from > 0 && q < margin) {
                    from = std::max<qsizetype>(0, from - step);
                    widened = true;
                    break;
                }
                if (to < n && q + length > text.size() - margin) {
                    to = std::min(n, to + step);
                    widened = true;
                    break;
                }
                m_out.append(m_window.data() + at, std::size_t(q - at));
                m_out.append(with, std::size_t(rule.to.size()));
                // The ranges before the match move; those the match overlaps join it.
                while (d < m_dirty.size() && m_dirty[d].end <= q) {
                    const Range& before = m_dirty[d];
                    m_nextDirty.push_back({before.begin + shift, before.end + shift, before.from, before.to});
                    cleanText = before.end;
                    cleanFrom = before.to;
                    ++d;
                }
                Range changed{q + shift, q + shift + rule.to.size(), cleanFrom + (q - cleanText), 0};
                bool runsOn = false;  // whether the last range met runs on past the match
                while (d < m_dirty.size() && m_dirty[d].begin < q + length) {
                    const Range& met = m_dirty[d];
                    changed.begin = std::min(changed.begin, met.begin + shift);
                    changed.from = std::min(changed.from, met.from);
                    runsOn = met.end > q + length;
                    if (runsOn) {
                        changed.end = met.end + shift + delta;
                        changed.to = met.to;
                    }
                    cleanText = met.end;
                    cleanFrom = met.to;
                    ++d;
                }
                if (!runsOn) {
                    // The match ends in text no range holds.
                    changed.to = std::max(cleanFrom, cleanFrom + (q + length - cleanText));
                    cleanText = q + length;
                    cleanFrom = changed.to;
                }
                if (!m_nextDirty.empty() && q < lastEnd) {
                    // The match starts inside the last change (a range it met ran on past
                    // the match before): one change.
                    Range& last = m_nextDirty.back();
                    last.begin = std::min(last.begin, changed.begin);
                    last.end = std::max(last.end, changed.end);
                    last.from = std::min(last.from, changed.from);
                    last.to = std::max(last.to, changed.to);
                } else {
                    m_nextDirty.push_back(changed);
                }
                lastEnd = std::max(q + length, cleanText);
                shift += delta;
                at = q + length;
                q = IndexOfText(text, word, at);
            }
            if (widened)
                break;
            for (; d < m_dirty.size(); ++d) {
                const Range& after = m_dirty[d];
                m_nextDirty.push_back({after.begin + shift, after.end + shift, after.from, after.to});
            }
            m_out.append(m_window.data() + at, m_window.size() - std::size_t(at));
            std::swap(m_window, m_out);
            std::swap(m_dirty, m_nextDirty);
        }
        if (widened) {
            known = false;
            continue;
        }
        // Each change of the stretch is an edit of its own; the page between them is read
        // where it lies.
        for (const Range& changed : m_dirty) {
            const Edit edit{
                from, to, from + changed.from, from + changed.to, m_store.size(), changed.end - changed.begin, 0, -1};
            m_store.append(QStringView(m_window.data() + changed.begin, edit.length));
            m_edits.push_back(edit);
        }
        return;
    }
}

bool RewrittenText::rewriteAlone(Stretch stretch, qsizetype at, qsizetype end)
{
    // One rule's word at one place in the stretch, no other word there: the rules
    // before it find nothing, its own makes its replacement, and those after it find
    // nothing either, as its replacement can hold no part of their words.
    if (std::popcount(stretch.rules) != 1)
        return false;
    const Rule& rule = m_rules[std::size_t(std::countr_zero(stretch.rules))];
    if (!rule.alone || end - at != rule.from.size() || stretch.from < m_settled)
        return false;
    if (qsizetype(m_edits.size()) > m_settledEdits && m_edits.back().windowTo > stretch.from)
        return false;  // it meets a stretch rewritten before: rewritten with it
    const qsizetype margin = m_longest - 1;
    if ((stretch.from > 0 && at - stretch.from < margin) || (stretch.to < m_base.size() && stretch.to - end < margin))
        return false;  // the stretch would grow
    m_edits.push_back(
        {stretch.from, stretch.to, at, end, m_store.size(), rule.to.size(), 0, std::countr_zero(stretch.rules)});
    m_store.append(rule.to);
    return true;
}

void RewrittenText::settlePending()
{
    if (!m_pending)
        return;
    m_pending = false;
    const qsizetype margin = m_longest - 1;
    const Stretch stretch{std::max<qsizetype>(0, m_pendingFrom - margin), std::min(m_base.size(), m_pendingTo + margin),
                          m_pendingRules};
    if (m_pendingCount == 1 && rewriteAlone(stretch, m_pendingFrom, m_pendingTo))
        return;
    rewriteWindow(stretch);
}

void RewrittenText::updateSettled()
{
    qsizetype settled = m_base.size();
    qsizetype open = qsizetype(m_edits.size());
    if (m_scan < m_base.size() || m_pending) {
        // What the occurrences still to be rewritten can reach, and the stretches they can meet.
        settled = std::max<qsizetype>(0, (m_pending ? std::min(m_pendingFrom, m_scan) : m_scan) - m_reach);
        while (open > m_settledEdits && m_edits[std::size_t(open - 1)].windowTo > settled) {
            settled = std::min(settled, m_edits[std::size_t(open - 1)].windowFrom);
            --open;
        }
    }
    // The rewritten position of each newly settled edit.
    qsizetype shift = 0;
    if (m_settledEdits > 0) {
        const Edit& last = m_edits[std::size_t(m_settledEdits - 1)];
        shift = last.shift + last.length - (last.to - last.from);
    }
    for (; m_settledEdits < open; ++m_settledEdits) {
        Edit& e = m_edits[std::size_t(m_settledEdits)];
        e.shift = shift;
        shift += e.length - (e.to - e.from);
    }
    m_settled = std::max(m_settled, settled);
}

void RewrittenText::settleUpTo(qsizetype target)
{
    const qsizetype n = m_base.size();
    target = std::min(target, n);
    qsizetype chunk = 4096;
    while (m_settled < target) {
        const qsizetype scanTo = std::min(n, std::max(m_scan + chunk, target + m_reach + 1));
        qsizetype end = 0;
        std::uint64_t rules = 0;
        for (qsizetype at = nextOccurrence(m_scan, scanTo, &end, &rules); at >= 0;
             at = nextOccurrence(m_scan, scanTo, &end, &rules)) {
            m_scan = at + 1;
            if (m_rules.size() == 1) {
                // One rewrite alone changes its occurrences on the page, each taken after the
                // one before it ends (as ReplaceAll finds them), and nothing else.
                if (at >= m_greedy) {
                    const Rule& rule = m_rules.front();
                    m_edits.push_back({at, end, at, end, m_store.size(), rule.to.size(), 0, 0});
                    m_store.append(rule.to);
                    m_greedy = end;
                }
                continue;
            }
            if (m_pending && at - m_pendingTo <= 2 * (m_longest - 1)) {
                m_pendingTo = std::max(m_pendingTo, end);
                m_pendingRules |= rules;
                ++m_pendingCount;
            } else {
                settlePending();
                m_pending = true;
                m_pendingFrom = at;
                m_pendingTo = end;
                m_pendingRules = rules;
                m_pendingCount = 1;
            }
        }
        m_scan = scanTo;
        if (m_pending && (m_scan >= n || m_scan - m_pendingTo > 2 * (m_longest - 1)))
            settlePending();
        updateSettled();
        chunk *= 2;
    }
}

// ---- searching and cutting --------------------------------------------------------

RewrittenText::Place RewrittenText::locate(qsizetype position, qsizetype ahead)
{
    const qsizetype n = m_base.size();
    ahead = std::min(ahead, n);
    for (;;) {
        // The last settled edit whose text starts at or before position: most often the
        // one found last time or the next one.
        qsizetype lo = 0;
        qsizetype hi = m_settledEdits;
        const qsizetype hint = std::min(m_lastPlace, m_settledEdits);
        if (hint < m_settledEdits && editStart(hint) <= position) {
            lo = hint + 1;
            if (lo < m_settledEdits && editStart(lo) > position)
                hi = lo;
        } else if (hint > 0 && hint <= m_settledEdits && editStart(hint - 1) <= position) {
            lo = hint;
            hi = std::min(hi, hint + 1 <= m_settledEdits ? hint : hi);
        }
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (editStart(mid) <= position)
                lo = mid + 1;
            else
                hi = mid;
        }
        m_lastPlace = lo > 0 ? lo - 1 : 0;
        qsizetype base = position;
        if (lo > 0) {
            const Edit& e = m_edits[std::size_t(lo - 1)];
            const qsizetype textEnd = editStart(lo - 1) + e.length;
            if (position < textEnd)
                return Place{false, 0, 0, false, lo - 1, position - editStart(lo - 1)};
            base = e.to + (position - textEnd);
        }
        const bool beforeEdit = lo < m_settledEdits;
        const qsizetype runEnd = beforeEdit ? m_edits[std::size_t(lo)].from : m_settled;
        if (!beforeEdit && m_settled < n && runEnd < std::min(n, base + ahead)) {
            settleUpTo(base + ahead);
            continue;  // an edit may have settled before the position
        }
        return Place{true, base, std::max(base, runEnd), beforeEdit, lo, 0};
    }
}

RewrittenText::Place RewrittenText::runAfter(qsizetype edit, qsizetype ahead)
{
    const qsizetype n = m_base.size();
    ahead = std::min(ahead, n);
    for (;;) {
        const qsizetype base = edit < 0 ? 0 : m_edits[std::size_t(edit)].to;
        const qsizetype next = edit + 1;
        const bool beforeEdit = next < m_settledEdits;
        const qsizetype runEnd = beforeEdit ? m_edits[std::size_t(next)].from : m_settled;
        if (!beforeEdit && m_settled < n && runEnd < std::min(n, base + ahead)) {
            settleUpTo(base + ahead);  // settles edits after this one only
            continue;
        }
        return Place{true, base, std::max(base, runEnd), beforeEdit, next, 0};
    }
}

namespace {

// Whether marker, put d characters after the start of a replacement text to, agrees
// with it where the two overlap (a marker sought without regard to case is in lower
// case and meets the text folded, as a search does).
bool agreesAt(const RewrittenText::Marker& marker, QStringView to, qsizetype d)
{
    const bool anyCase = marker.cs == Qt::CaseInsensitive;
    for (qsizetype j = std::max<qsizetype>(0, -d); j < marker.size && j + d < to.size(); ++j) {
        const char16_t c = to[j + d].unicode();
        if ((anyCase ? lowered(c) : c) != static_cast<unsigned char>(marker.data[j]))
            return false;
    }
    return true;
}

}  // namespace

bool RewrittenText::mayMeet(const Marker& marker, const Edit& edit) const
{
    if (edit.rule < 0)
        return true;
    const std::uint64_t bit = std::uint64_t(1) << edit.rule;
    if (!(marker.compared & bit)) {
        // The marker put at each offset where it overlaps the replacement.
        const QString& to = m_rules[std::size_t(edit.rule)].to;
        bool meets = to.isEmpty();
        for (qsizetype d = -(marker.size - 1); d < to.size() && !meets; ++d)
            meets = agreesAt(marker, to, d);
        marker.compared |= bit;
        if (meets)
            marker.meets |= bit;
    }
    return (marker.meets & bit) != 0;
}

qsizetype RewrittenText::acrossEdit(const Marker& marker, qsizetype edit, qsizetype start, qsizetype end)
{
    const Edit& e = m_edits[std::size_t(edit)];
    const qsizetype m = marker.size;
    const qsizetype length = e.length;
    if (e.rule < 0 || m - 1 + length > 64)
        return -2;
    // The offsets where the marker agrees with the replacement, worked out once.
    int slot = 0;
    while (slot < 4 && marker.alignedRules[slot] != e.rule && marker.alignedRules[slot] >= 0)
        ++slot;
    if (slot == 4)
        return -2;
    if (marker.alignedRules[slot] < 0) {
        const QString& to = m_rules[std::size_t(e.rule)].to;
        std::uint64_t mask = 0;
        for (qsizetype d = -(m - 1); d < length; ++d)
            if (agreesAt(marker, to, d))
                mask |= std::uint64_t(1) << (d + m - 1);
        marker.alignedRules[slot] = e.rule;
        marker.alignments[slot] = mask;
    }
    // The page on either side of the text, up to a marker's length, must be plain: no
    // other edit there, and settled after it.
    const bool plainBefore = edit == 0 || m_edits[std::size_t(edit - 1)].to <= e.from - (m - 1);
    const bool plainAfter =
        e.to + m <= m_settled && (edit + 1 >= m_settledEdits || m_edits[std::size_t(edit + 1)].from >= e.to + m);
    if (!plainBefore || !plainAfter)
        return -2;
    const qsizetype textStart = editStart(edit);
    for (std::uint64_t mask = marker.alignments[slot]; mask != 0; mask &= mask - 1) {
        const qsizetype d = std::countr_zero(mask) - (m - 1);
        const qsizetype at = textStart + d;
        if (at < start || at + m > end)
            continue;  // before the search (in the text: before offset) or past its end
        bool found = true;
        for (qsizetype j = 0; j < m && found; ++j) {
            const qsizetype k = d + j;  // in the replacement's coordinates
            if (k >= 0 && k < length)
                continue;  // agrees there
            const qsizetype q = k < 0 ? e.from + k : e.to + (k - length);
            if (q < 0 || q >= m_base.size()) {
                found = false;
                break;
            }
            const char16_t c = charAt(q);
            found = (marker.cs == Qt::CaseInsensitive ? lowered(c) : c) == static_cast<unsigned char>(marker.data[j]);
        }
        if (found)
            return at;
    }
    return -1;
}

qsizetype RewrittenText::indexOf(QLatin1String text, qsizetype from, Qt::CaseSensitivity cs, qsizetype end)
{
    return indexOf(marker(text, cs), from, end);
}

qsizetype RewrittenText::indexOf(const Marker& wanted, qsizetype from, qsizetype end)
{
    const qsizetype m = wanted.size;
    if (from < 0)
        return -1;
    if (m_rules.empty())
        return searchBase(wanted, from, std::min(end, m_base.size()));
    if (m == 0)
        return from <= std::min(end, size()) ? from : -1;
    const QLatin1String marker(wanted.data, wanted.size);
    const Qt::CaseSensitivity cs = wanted.cs;
    const bool anyCase = cs == Qt::CaseInsensitive;
    const char16_t first = static_cast<unsigned char>(marker[0].toLatin1());
    const auto canStart = [&](char16_t c) { return (anyCase ? lowered(c) : c) == first; };
    qsizetype position = from;
    qsizetype ahead = 4096;
    Place p = locate(position, m + ahead);
    for (;;) {
        if (position > end - m)
            return -1;
        qsizetype start = position;  // of the markers that may run across the next edit's text
        if (p.inRun) {
            const qsizetype runEnd = position + (p.runEnd - p.base);
            const qsizetype limit = std::min(p.runEnd, p.base + (end - position));
            const qsizetype at = searchBase(wanted, p.base, limit);
            if (at >= 0)
                return position + (at - p.base);
            if (runEnd >= end || (!p.runEndsAtEdit && p.runEnd >= m_base.size()))
                return -1;
            start = std::max(position, runEnd - m + 1);
            if (!p.runEndsAtEdit) {
                // The settled page ended: on from where a marker could still start.
                position = start;
                ahead *= 2;
                p = locate(position, m + ahead);
                continue;
            }
        }
        const Edit& e = m_edits[std::size_t(p.edit)];
        const qsizetype textEnd = editStart(p.edit) + e.length;
        // A rule's replacement is read where the marker can meet it; other text is cut
        // out with the page around it, when a marker can start there at all.
        qsizetype known = e.rule < 0 ? -2 : mayMeet(wanted, e) ? acrossEdit(wanted, p.edit, start, end) : -1;
        if (known == -2) {
            bool across = false;
            if (p.inRun)
                for (qsizetype q = p.base + (start - position); q < p.runEnd && !across; ++q)
                    across = canStart(charAt(q));
            for (qsizetype k = p.inRun ? 0 : p.offset; k < e.length && !across; ++k)
                across = canStart(m_store[e.at + k].unicode());
            if (!across)
                known = -1;
        }
        if (known >= 0)
            return known;
        if (known == -2) {
            // The stretch around the edit's text: the page before it (from start), its
            // text, the page after it, cut out and searched.
            const qsizetype stop = std::min(end, textEnd + m - 1);
            const qsizetype wanted = stop - start;
            const qsizetype after = e.to;  // the page after the edit's text
            const bool plainAfter = after + m <= m_settled && (p.edit + 1 >= m_settledEdits ||
                                                               m_edits[std::size_t(p.edit + 1)].from >= after + m);
            qsizetype at = -1;
            if (plainAfter && wanted <= qsizetype(std::size(m_around))) {
                qsizetype k = 0;
                if (p.inRun)
                    for (qsizetype q = p.base + (start - position); q < p.runEnd && k < wanted; ++q)
                        m_around[k++] = charAt(q);
                for (qsizetype j = p.inRun ? 0 : p.offset; j < e.length && k < wanted; ++j)
                    m_around[k++] = m_store[e.at + j].unicode();
                for (qsizetype q = after; k < wanted; ++q)
                    m_around[k++] = charAt(q);
                at = IndexOfText(QStringView(m_around, k), marker, 0, cs);
            } else {
                QString around;
                appendTo(around, {start, stop});
                at = IndexOfText(around, marker, 0, cs);
            }
            if (at >= 0 && start + at < textEnd)
                return start + at;
        }
        position = std::max(position, textEnd);
        p = runAfter(p.edit, m + ahead);
    }
}

void RewrittenText::appendTo(QString& out, TextSpan span)
{
    qsizetype position = std::max<qsizetype>(0, span.begin);
    if (m_rules.empty()) {
        appendBase(out, position, std::min(span.end, m_base.size()));
        return;
    }
    if (position >= span.end)
        return;
    Place p = locate(position, span.end - position);
    for (;;) {
        if (p.inRun) {
            const qsizetype take = std::min(p.runEnd - p.base, span.end - position);
            appendBase(out, p.base, p.base + std::max<qsizetype>(0, take));
            position += std::max<qsizetype>(0, take);
            if (position >= span.end)
                return;
            if (!p.runEndsAtEdit) {
                if (p.runEnd >= m_base.size())
                    return;  // the text ended
                p = locate(position, span.end - position);
                continue;
            }
            p = Place{false, 0, 0, false, p.edit, 0};
        }
        const Edit& e = m_edits[std::size_t(p.edit)];
        const qsizetype take = std::min(e.length - p.offset, span.end - position);
        out += QStringView(m_store).sliced(e.at + p.offset, take);
        position += take;
        if (position >= span.end)
            return;
        p = runAfter(p.edit, span.end - position);
    }
}

QString RewrittenText::text(TextSpan span)
{
    QString out;
    if (span.end > span.begin)
        out.reserve(std::min(span.size(), 2 * m_base.size() + 64));
    appendTo(out, span);
    return out;
}

qsizetype RewrittenText::appendCleaned(QString& out, TextSpan span)
{
    const qsizetype begin = std::max<qsizetype>(0, span.begin);
    if (span.end <= begin)
        return 0;
    qsizetype base = begin;
    if (!m_rules.empty()) {
        const Place p = locate(begin, span.end - begin);
        if (!p.inRun || p.runEnd - p.base < span.end - begin) {
            // Through an edit: cut out first.
            m_cell.truncate(0);
            appendTo(m_cell, span);
            return AppendCleanedCell(out, m_cell);
        }
        base = p.base;
    }
    const qsizetype end = std::min(m_base.size(), base + (span.end - begin));
    if (!m_inPlace)
        return AppendCleanedCell(out, m_base.sliced(base, std::max<qsizetype>(0, end - base)));
    // As AppendCleanedCell does it, each character taken as the rewrites in place make
    // it: they never make or take a "<", ">" or "&", so only the characters kept and an
    // "&amp;" are read through them.
    const qsizetype at = out.size();
    out.resize(at + (end - base));
    QChar* const first = out.data() + at;
    QChar* o = first;
    const char16_t* const page = m_base.utf16();
    const auto mapped = [&](qsizetype q) {
        const char16_t c = page[q];
        return c >= 128 || m_kind[c] == 0 ? c : charAt(q);
    };
    bool outside = false;
    for (qsizetype q = base; q < end; ++q) {
        const char16_t c = page[q];
        if (c == u'<') {
            outside = false;
        } else if (c == u'>') {
            outside = true;
        } else {
            if (c == u'&' && q + 5 <= end && mapped(q + 1) == u'a' && mapped(q + 2) == u'm' && mapped(q + 3) == u'p' &&
                mapped(q + 4) == u';') {
                if (outside)
                    *o++ = u'&';
                q += 4;
                continue;
            }
            if (outside)
                *o++ = QChar(mapped(q));
        }
    }
    // The blanks at both ends go, what stays moves to where the cell began.
    const QStringView kept = rt::TrimView(QStringView(first, o - first));
    std::copy(kept.begin(), kept.end(), first);
    out.truncate(at + kept.size());
    return kept.size();
}

qsizetype RewrittenText::size()
{
    if (m_rules.empty())
        return m_base.size();
    settleUpTo(m_base.size());
    if (m_settledEdits == 0)
        return m_base.size();
    const Edit& last = m_edits[std::size_t(m_settledEdits - 1)];
    return m_base.size() + last.shift + last.length - (last.to - last.from);
}

RewrittenText RewrittenText::piece(TextSpan span, std::span<const Rewrite> more)
{
    std::vector<Rewrite> rewrites = m_inPlaceRewrites;
    rewrites.insert(rewrites.end(), more.begin(), more.end());
    // The span is of the rewritten text: only a text that keeps positions ends with its page.
    span.begin = std::max<qsizetype>(span.begin, 0);
    span.end = std::max(span.end, span.begin);
    bool clean = m_rules.empty();
    if (clean) {
        span.begin = std::min(span.begin, m_base.size());
        span.end = std::min(span.end, m_base.size());
    }
    // A word rewritten in place across an edge reads otherwise in the piece alone.
    for (const qsizetype edge : {span.begin, span.end}) {
        for (qsizetype q = std::max<qsizetype>(0, edge - m_longestWord + 1); clean && q < edge; ++q) {
            const char16_t c = m_base[q].unicode();
            if (c < 128)
                for (const std::uint8_t w : m_wordsFrom[c])
                    if (q + m_words[w].text.size() > edge && wordAt(m_words[w], q))
                        clean = false;
        }
    }
    if (clean)
        return RewrittenText(m_base.sliced(span.begin, span.size()), rewrites);
    return RewrittenText(Owned{}, text(span), more);
}

// ---- the 1-based forms -------------------------------------------------------------

int FindIn(RewrittenText& text, int start, const char* marker)
{
    if (start < 1)
        throw RuntimeError::make(5);
    const qsizetype at = text.indexOf(QLatin1String(marker), start - 1);
    return at < 0 ? 0 : static_cast<int>(at + 1);
}

int FindQuietIn(RewrittenText& text, int start, const char* marker, Qt::CaseSensitivity cs)
{
    if (start < 1)
        return 0;
    const qsizetype at = text.indexOf(QLatin1String(marker), start - 1, cs);
    return at < 0 ? 0 : static_cast<int>(at + 1);
}

TextSpan CutSpan(int start, int length)
{
    if (start < 1 || length < 0)
        throw RuntimeError::make(5);
    return TextSpan{start - 1, qsizetype(start) - 1 + length};
}

TextSpan RangeBetween(int begin, int end)
{
    if (begin < 1 || end < begin)
        return TextSpan{};
    return TextSpan{begin - 1, end - 1};
}

}  // namespace reports
