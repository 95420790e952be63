#include "platform/FontAdvances.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::shared_ptr<FontAdvances> FontAdvances::of(const QFont& font)
{
    // Never freed: fonts must not outlive the application, and a thread's own would be
    // let go of after it.
    static constexpr std::size_t kKept = 8;
    thread_local auto* known = new std::vector<std::shared_ptr<FontAdvances>>;
    // Fonts alike but for the screen they are measured for are told apart by its dots per inch.
    const qreal dpi = QFontMetricsF(font).fontDpi();
    const auto found = std::find_if(known->begin(), known->end(), [&](const auto& advances) {
        return advances->font() == font && advances->m_metrics.fontDpi() == dpi;
    });
    if (found != known->end()) {
        std::rotate(known->begin(), found, found + 1);
    } else {
        if (known->size() == kKept)
            known->pop_back();
        known->insert(known->begin(), std::make_shared<FontAdvances>(font));
    }
    return known->front();
}

FontAdvances::FontAdvances(const QFont& font) : m_font(font), m_shaper(font), m_metrics(font)
{
    m_advances.fill(-1);
}

qint64 FontAdvances::shaped64(const QString& text) const
{
    // The shaper's sum is a whole number of 64ths: qreal holds it exactly.
    return std::llround(m_metrics.horizontalAdvance(text) * 64);
}

qint32 FontAdvances::advance(unsigned index)
{
    if (m_advances[index] < 0)
        m_advances[index] = qint32(shaped64(QString(QChar(char16_t(kFirst + index)))));
    return m_advances[index];
}

FontAdvances::Pair FontAdvances::measuredPair(unsigned left, unsigned right)
{
    const QChar pair[] = {QChar(char16_t(kFirst + left)), QChar(char16_t(kFirst + right))};
    const bool sums = shaped64(QString(pair, 2)) == qint64(advance(left)) + advance(right);
    return m_pairs[left * kCount + right] = sums ? Pair::Summed : Pair::Shaped;
}

int FontAdvances::looseSum(const QString& text)
{
    qint64 sum = 0;
    for (const QChar ch : text) {
        const unsigned c = unsigned(ch.unicode()) - kFirst;
        if (c >= unsigned(kCount))
            return -1;
        sum += advance(c);
    }
    return int((sum + 32) >> 6);
}

int FontAdvances::summed(const QString& text, qsizetype from, qsizetype length)
{
    const QChar* chars = text.constData() + from;
    qint64 sum = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned c = unsigned(chars[i].unicode()) - kFirst;
        if (c >= unsigned(kCount))
            return -1;
        sum += advance(c);
        if (i == 0)
            continue;
        const unsigned left = unsigned(chars[i - 1].unicode()) - kFirst;
        const Pair pair = m_pairs[left * kCount + c];
        if (pair != Pair::Summed && (pair == Pair::Shaped || measuredPair(left, c) == Pair::Shaped))
            return -1;
    }
    return int((sum + 32) >> 6);  // rounded as the shaper rounds its sum
}
