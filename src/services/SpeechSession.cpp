/*
 * Builds the spoken texts for stock prices and headlines, and drives the speech window's
 * navigation labels through the program's single Speech::engine(). Speak hands a text to the
 * engine, and ShowEngineState then enables labels from isSpeaking. lblNav_Click makes one engine
 * call per label and returns an After telling the window what to do next. An exception from the
 * engine ends in a message built from errorCode and an unloaded window.
 */
#include "SpeechSession.h"
#include "platform/Runtime.h"

#include "core/ErrorLog.h"
#include "platform/Dialogs.h"
#include "platform/Speech.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <exception>

// Each line starts with CR LF, so joined lines open with a break. Example: Acme, 10.5, +0.2, 1.9%
// gives CR LF then "Acme, Last Price: 10.5, change: +0.2, 1.9%."
QString SpokenPriceLine(const StockRec& row)
{
    return rt::CrLf + row.CompanyName + QStringLiteral(", Last Price: ") + row.LastPrice +
           QStringLiteral(", change: ") + row.Change + QStringLiteral(", ") + row.PctChange + QStringLiteral(".");
}

QString SelectedStockPrices()
{
    const QString& symbol = CurrentSymbol();
    if (symbol.isEmpty())
        return QString();
    // FindSymbol answers row 0 for a symbol it does not find: look at the row.
    const int row = FindSymbol(symbol);
    if (row < 0 || row >= StockCount() || Stocks()[std::size_t(row)].Symbol != symbol)
        return QString();
    return SpokenPriceLine(Stocks()[std::size_t(row)]);
}

QString AllStockPrices()
{
    QString text;
    // The count is clamped to the rows actually held, so a count above the vector's size never
    // indexes past its end, and a negative one reads nothing.
    const int count = qBound(0, int(StockCount()), int(Stocks().size()));
    for (int i = 0; i < count; ++i)
        text += SpokenPriceLine(Stocks()[std::size_t(i)]);
    return text;
}

QString SpokenHeadlines(const QString& headlines)
{
    QString text = headlines;
    // Each ';' ends a sentence: "Up; Down" becomes "Up." CR LF " Down".
    return text.replace(QLatin1Char(';'), QStringLiteral(".") + rt::CrLf);
}

const std::array<QString, SpeechSession::ButtonCount>& SpeechSession::Captions()
{
    static const std::array<QString, ButtonCount> captions = {
        QStringLiteral("Resume"),  QStringLiteral("Pause"), QStringLiteral("Stop"), QStringLiteral("Rewind"),
        QStringLiteral("Forward"), QStringLiteral("Close"), QStringLiteral("Hide")};
    return captions;
}

QString SpeechSession::WaitCaption()
{
    return QStringLiteral("Please Wait..");
}

// Example: 440 gives "Error using speech engine, 1B8", and -1 gives "Error using speech engine,
// FFFFFFFF".
QString SpeechSession::EngineErrorMessage(int code)
{
    // A negative code (a failure code of the system) shows as its 32-bit pattern.
    return QStringLiteral("Error using speech engine, ") + QString::number(quint32(code), 16).toUpper();
}

void SpeechSession::BeginSpeak()
{
    lblWaitVisible = true;
}

void SpeechSession::Speak(const QString& text)
{
    lblWaitVisible = true;
    Speech::engine().say(text);
    lblWaitVisible = false;
    ShowEngineState();
}

void SpeechSession::ShowEngineState()
{
    const bool speaking = Speech::engine().isSpeaking();
    // Resume is enabled exactly when nothing is speaking, and the other four exactly when
    // something is; Close and Hide are never changed here.
    lblNavEnabled[Resume] = !speaking;
    for (Button b : {Pause, Stop, Rewind, Forward})
        lblNavEnabled[b] = speaking;
}

SpeechSession::After SpeechSession::lblNav_Click(int Index)
{
    Speech::Engine& voice = Speech::engine();
    After after = After::Stay;
    try {
        switch (Index) {
        case Resume: voice.resume(); break;
        case Pause: voice.pause(); break;
        case Stop: voice.stop(); break;
        case Rewind: voice.rewind(); break;
        case Forward: voice.skipForward(); break;
        case Close: voice.stop(); return After::CloseWindow;
        case Hide: after = After::HideWindow; break;
        default: break;
        }
        ShowEngineState();
    } catch (const std::exception& e) {
        Dialogs::MsgBox(EngineErrorMessage(voice.errorCode()), Dialogs::vbOKOnly);
        LogFailure(&e, QStringLiteral("frmSpeech_lblNav_Click"));
        return After::UnloadWindow;
    }
    return after;
}

void SpeechSession::EngineFailed(int code, bool show)
{
    const QString message = EngineErrorMessage(code);
    if (show)
        Dialogs::MsgBox(message, Dialogs::vbOKOnly);
    LogError(message, float(code), QStringLiteral("TextToSpeech"), QStringLiteral("frmSpeech_lblNav_Click"), false);
}
