#include "pages/JoinedPage.h"

#include "pages/PageText.h"
#include "platform/Codec.h"
#include "platform/RuntimeError.h"

#include <QByteArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>

namespace {

// Copies the units of in that are neither CR, LF nor (with tabs) a tab to out; returns
// the end of what was written. Sixteen bytes (eight characters) at a time are copied
// whole when none of them is dropped, the usual case between line breaks.
template <typename Unit>
Unit* keepUnits(const Unit* in, qsizetype n, Unit* out, bool tabs)
{
    const auto dropped = [tabs](Unit c) { return c == '\r' || c == '\n' || (tabs && c == '\t'); };
    qsizetype i = 0;
#if defined(__SSE2__)
    constexpr qsizetype block = 16 / sizeof(Unit);
    const auto same = [](__m128i a, __m128i b) {
        return sizeof(Unit) == 1 ? _mm_cmpeq_epi8(a, b) : _mm_cmpeq_epi16(a, b);
    };
    const auto splat = [](char c) { return sizeof(Unit) == 1 ? _mm_set1_epi8(c) : _mm_set1_epi16(c); };
    const __m128i cr = splat('\r');
    const __m128i lf = splat('\n');
    const __m128i tab = splat(tabs ? '\t' : '\r');
    for (; i + block <= n; i += block) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(same(v, cr), same(v, lf)), same(v, tab));
        if (_mm_movemask_epi8(hit) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            out += block;
            continue;
        }
        for (qsizetype k = i; k < i + block; ++k) {
            *out = in[k];
            out += !dropped(in[k]);
        }
    }
#endif
    for (; i < n; ++i) {
        *out = in[i];
        out += !dropped(in[i]);
    }
    return out;
}

// The letters of the table tags NormaliseTags evens out ("Table", "TABLE", "Td", ...).
constexpr char kTagLetters[] = "TableABLEdDrRhH";

std::atomic<qsizetype> g_firstPiece{JoinedPage::kFirstPiece};

}  // namespace

void JoinedPage::setFirstPiece(qsizetype length)
{
    g_firstPiece = length > 0 ? length : kFirstPiece;
}

JoinedPage::JoinedPage(QByteArrayView bytes, bool dropTabs, std::initializer_list<Step> steps)
    : m_bytes(bytes), m_fromBytes(true), m_dropTabs(dropTabs), m_steps(steps), m_piece(g_firstPiece)
{
    m_touched[u'\r'] = m_touched[u'\n'] = true;
    m_touched[u'\t'] = dropTabs;
    for (const Step& step : m_steps) {
        const char* letters = step.find ? step.find : kTagLetters;
        for (const char* c = letters; *c; ++c)
            m_touched[static_cast<unsigned char>(*c) & 127] = true;
    }
}

JoinedPage::JoinedPage(QStringView text, bool dropTabs, std::initializer_list<Step> steps)
    : JoinedPage(QByteArrayView(), dropTabs, steps)
{
    m_chars = text;
    m_fromBytes = false;
}

bool JoinedPage::isEmpty() const
{
    const auto lineBreak = [](auto c) { return c == '\r' || c == '\n'; };
    if (m_fromBytes)
        return std::all_of(m_bytes.begin(), m_bytes.end(), lineBreak);
    return std::all_of(m_chars.begin(), m_chars.end(), [&](QChar c) { return lineBreak(c.unicode()); });
}

int JoinedPage::find(int start, QLatin1String marker)
{
    if (start < 1)
        throw RuntimeError::make(5);
    const qsizetype from = start - 1;
    prepareTo(from);
    if (from > m_text.size())
        return 0;
    // Positions before `searched` cannot start the marker: the text before them was
    // searched already, and a piece only adds to its end.
    qsizetype searched = from;
    for (;;) {
        const qsizetype at = IndexOfText(m_text, marker, searched);
        if (at >= 0)
            return static_cast<int>(at + 1);
        searched = std::max(from, m_text.size() - marker.size() + 1);
        if (!prepareMore())
            return 0;
    }
}

QStringView JoinedPage::mid(int start, int length)
{
    if (start < 1 || length < 0)
        throw RuntimeError::make(5);
    prepareTo(qsizetype(start) - 1 + length);
    if (start > m_text.size())
        return QStringView();
    return QStringView(m_text).sliced(start - 1, std::min<qsizetype>(length, m_text.size() - (start - 1)));
}

QStringView JoinedPage::whole()
{
    while (prepareMore()) {}
    return m_text;
}

void JoinedPage::prepareTo(qsizetype size)
{
    while (m_text.size() < size && prepareMore()) {}
}

template <typename Unit>
qsizetype JoinedPage::pieceEnd(const Unit* units, qsizetype size) const
{
    // The piece runs at least m_piece units, then to just after the next unit no step
    // can touch (or to the page's end).
    qsizetype end = std::min(size, m_next + m_piece);
    while (end < size && !isSafe(static_cast<char16_t>(units[end - 1])))
        ++end;
    return end;
}

bool JoinedPage::prepareMore()
{
    if (m_fromBytes) {
        const qsizetype size = m_bytes.size();
        if (m_next >= size)
            return false;
        const auto* units = reinterpret_cast<const unsigned char*>(m_bytes.data());
        const qsizetype end = pieceEnd(units, size);
        // The line breaks (and tabs) go while the piece is still bytes.
        QByteArray kept(end - m_next, Qt::Uninitialized);
        auto* out = reinterpret_cast<unsigned char*>(kept.data());
        kept.truncate(keepUnits(units + m_next, end - m_next, out, m_dropTabs) - out);
        m_next = end;
        QString piece = fromCp1252(kept);
        finishPiece(piece);
    } else {
        const qsizetype size = m_chars.size();
        if (m_next >= size)
            return false;
        const char16_t* units = m_chars.utf16();
        const qsizetype end = pieceEnd(units, size);
        QString piece(end - m_next, Qt::Uninitialized);
        auto* out = reinterpret_cast<char16_t*>(piece.data());
        piece.truncate(keepUnits(units + m_next, end - m_next, out, m_dropTabs) - out);
        m_next = end;
        finishPiece(piece);
    }
    m_piece = std::min<qsizetype>(m_piece * 2, kLastPiece);
    return true;
}

void JoinedPage::finishPiece(QString& piece)
{
    for (const Step& step : m_steps) {
        if (step.find)
            ReplaceAll(piece, QLatin1String(step.find), QLatin1String(step.with));
        else
            NormaliseTags(piece, true, true, true, true);
    }
    if (m_text.isEmpty())
        m_text = std::move(piece);
    else
        m_text += piece;
}
