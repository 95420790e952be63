/*
 * Holds the twelve voice presets and the lookups on them, the cutting of a text into sentences,
 * the cursor that walks those sentences, and the engine's hand-off of late failures to its
 * listener. SentenceQueue keeps a list and a position m_at in 0..size, where size stands past the
 * last sentence. load and clear put the position back to 0. engine() returns the voice bound in
 * the seams.
 */
#include "Speech.h"

#include "RuntimeError.h"
#include "Seams.h"

namespace Speech {

const QVector<Preset>& Presets()
{
    // Rates and pitches stay inside what the synthesiser still speaks clearly.
    static const QVector<Preset> presets = {
        {QStringLiteral("Evening Anchor"), 1, 0.0, 0.0},   {QStringLiteral("Morning Host"), 2, 0.1, 0.1},
        {QStringLiteral("Floor Reporter"), 1, 0.3, 0.1},   {QStringLiteral("Market Analyst"), 2, -0.1, 0.0},
        {QStringLiteral("Radio Announcer"), 1, 0.2, -0.2}, {QStringLiteral("Newsreader"), 2, 0.0, -0.1},
        {QStringLiteral("Senior Broker"), 1, -0.3, -0.4},  {QStringLiteral("Young Trader"), 1, 0.5, 0.3},
        {QStringLiteral("Talk Show Host"), 2, 0.2, 0.3},   {QStringLiteral("Old Professor"), 1, -0.5, -0.5},
        {QStringLiteral("Robot"), 1, -0.2, -1.0},          {QStringLiteral("Chipmunk"), 2, 0.6, 1.0},
    };
    return presets;
}

QStringList PresetNames()
{
    QStringList names;
    for (const Preset& p : Presets())
        names << p.name;
    return names;
}

const Preset& PresetForMode(int mode)
{
    const auto& presets = Presets();
    // Mode 0 or 13 gets the first preset rather than an error; only CheckVoiceMode rejects such a
    // mode.
    if (mode < 1 || mode > presets.size())
        return presets.front();
    return presets[mode - 1];
}

void CheckVoiceMode(int mode)
{
    if (mode < 1 || mode > PresetCount)
        throw RuntimeError(380, QStringLiteral("Invalid property value"));
}

QStringList SplitSentences(const QString& text)
{
    QStringList sentences;
    QString piece;
    // Trims the gathered piece, keeps it only if something is left, and always empties the buffer
    // for the next sentence.
    const auto flush = [&] {
        const QString s = piece.trimmed();
        if (!s.isEmpty())
            sentences << s;
        piece.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flush();
            continue;
        }
        piece += c;
        const bool ender = c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
        // For "Up 10.25 now. Next", the "." after 10 is followed by "2" and does not cut, the one
        // after "now" is followed by a blank and does; "Next" is flushed after the loop.
        if (ender && (i + 1 == text.size() || text[i + 1].isSpace()))
            flush();
    }
    flush();
    return sentences;
}

void SentenceQueue::load(const QString& text)
{
    m_sentences = SplitSentences(text);
    m_at = 0;
}

void SentenceQueue::clear()
{
    m_sentences.clear();
    m_at = 0;
}

QString SentenceQueue::current() const
{
    return atEnd() ? QString() : m_sentences[m_at];
}

bool SentenceQueue::advance()
{
    // The position stops at size, so advance at the end leaves it there and returns false.
    if (m_at < m_sentences.size())
        ++m_at;
    return !atEnd();
}

void SentenceQueue::back()
{
    // From size, past the end, this lands on size - 1, the last sentence.
    if (m_at > 0)
        --m_at;
}

void Engine::reportFailure(int code)
{
    // A copy: the listener may replace itself.
    if (const std::function<void(int)> listener = m_failureListener)
        listener(code);
}

Engine& engine()
{
    return seams().voice;
}

}  // namespace Speech
