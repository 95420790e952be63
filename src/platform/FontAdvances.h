#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>

// The advance of a line of text in one font, as QFontMetrics::horizontalAdvance gives it,
// without shaping the line where the shaper would only add up its characters: a line of
// printable ASCII characters whose every neighbouring pair is drawn at the two
// characters' own advances (no kerning, no ligature) is as wide as the sum of those
// advances. Each character's advance and each pair's check is the shaper's own answer,
// asked the first time the font meets the character or the pair. Sums are kept in 64ths
// of a pixel, as the shaper adds its advances, and rounded as it rounds, so a sum is the
// shaper's width to the pixel.
class FontAdvances
{
public:
    // The advances of font, kept for the thread (a grid's fits and redraws measure in
    // the same few fonts over and over): the last fonts met, most recent first.
    static std::shared_ptr<FontAdvances> of(const QFont& font);

    explicit FontAdvances(const QFont& font);
    FontAdvances(const FontAdvances&) = delete;
    FontAdvances& operator=(const FontAdvances&) = delete;

    const QFont& font() const { return m_font; }
    // Pixels the line text[from, from + length) takes, as the shaper gives them, where
    // it would only add up its characters' advances; -1 where it would not.
    int summed(const QString& text, qsizetype from, qsizetype length);
    // Pixels the characters of text take each on its own, added up: the shaper's width
    // but for what kerning takes off or adds between neighbours (a few pixels at most),
    // for choosing the widest of many texts before the few are shaped; -1 where text
    // holds a character other than printable ASCII.
    int looseSum(const QString& text);
    // The font's metrics, for a text that is not summed.
    const QFontMetrics& shaper() const { return m_shaper; }

private:
    static constexpr char16_t kFirst = 0x20;
    static constexpr char16_t kLast = 0x7E;
    static constexpr int kCount = kLast - kFirst + 1;
    enum class Pair : std::uint8_t { Unknown, Summed, Shaped };

    // The shaper's width of text, in 64ths of a pixel.
    qint64 shaped64(const QString& text) const;
    // The advance of character kFirst + index, and whether characters kFirst + left and
    // kFirst + right side by side take their two advances, asked of the shaper once and kept.
    qint32 advance(unsigned index);
    Pair measuredPair(unsigned left, unsigned right);

    QFont m_font;
    QFontMetrics m_shaper;
    QFontMetricsF m_metrics;
    std::array<qint32, kCount> m_advances;  // 64ths of a pixel, -1 until measured
    std::array<Pair, kCount * kCount> m_pairs{};
};
