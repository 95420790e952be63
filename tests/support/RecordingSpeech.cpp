/*
 * Stands in for the speech engine: it records calls and settings in public fields and speaks
 * nothing. Every member except errorCode first calls failIfAsked, so a nonzero failWith makes the
 * whole engine throw. speech() hands out one instance for the program, and reset() puts it back to
 * its starting state between tests.
 */
#include "RecordingSpeech.h"

#include "platform/RuntimeError.h"

namespace test {

namespace {

void failIfAsked(RecordingSpeech& engine)
{
    // error is set to failWith before the throw, so errorCode() gives the same code the handler
    // caught.
    if (engine.failWith != 0) {
        engine.error = engine.failWith;
        throw RuntimeError::make(engine.failWith);
    }
}

}  // namespace

void RecordingSpeech::reset()
{
    speaking = false;
    // Matches the field initializers, so after reset the engine looks new; failWith is cleared as
    // well.
    mode = 1;
    high = 0;
    stops = 0;
    said.clear();
    calls.clear();
    error = 0;
    m_text.clear();
    modesSet.clear();
    highSet.clear();
    failWith = 0;
}

bool RecordingSpeech::isSpeaking()
{
    failIfAsked(*this);
    return speaking;
}

void RecordingSpeech::stop()
{
    failIfAsked(*this);
    ++stops;
    calls << QStringLiteral("stop");
    speaking = false;
    m_text.clear();
}

void RecordingSpeech::say(const QString& text)
{
    failIfAsked(*this);
    said << text;
    // The text is trimmed, so a blank text such as "  " still appears in said but leaves the
    // engine silent.
    m_text = text.trimmed();
    speaking = !m_text.isEmpty();
}

void RecordingSpeech::pause()
{
    failIfAsked(*this);
    calls << QStringLiteral("pause");
    speaking = false;
}

void RecordingSpeech::resume()
{
    failIfAsked(*this);
    calls << QStringLiteral("resume");
    // Speaks again only while a text is held: resuming after pause speaks, but resuming after stop
    // (which clears it) stays silent.
    speaking = !m_text.isEmpty();
}

void RecordingSpeech::rewind()
{
    failIfAsked(*this);
    calls << QStringLiteral("rewind");
    speaking = !m_text.isEmpty();
}

void RecordingSpeech::skipForward()
{
    failIfAsked(*this);
    calls << QStringLiteral("skipForward");
    speaking = !m_text.isEmpty();
}

int RecordingSpeech::errorCode()
{
    // Read by the error handlers themselves, so it never fails.
    return error;
}

int RecordingSpeech::voiceMode()
{
    failIfAsked(*this);
    return mode;
}

void RecordingSpeech::setVoiceMode(int value)
{
    failIfAsked(*this);
    // The check comes before anything is recorded, so a value it rejects by throwing leaves mode
    // and modesSet unchanged.
    Speech::CheckVoiceMode(value);
    mode = value;
    modesSet << value;
}

int RecordingSpeech::ModeGender(int value)
{
    failIfAsked(*this);
    return Speech::PresetForMode(value).gender;
}

int RecordingSpeech::highVoice()
{
    failIfAsked(*this);
    return high;
}

void RecordingSpeech::setHighVoice(int value)
{
    failIfAsked(*this);
    high = value;
    highSet << value;
}

RecordingSpeech& speech()
{
    // A function-local static: one engine per program, built on the first call.
    static RecordingSpeech s;
    return s;
}

}  // namespace test
