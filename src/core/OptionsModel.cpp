/*
 * Holds the Options window's state without any widgets (text of the edit boxes, ticks, list
 * choices, label and caption colours, the current page) and runs its handlers. Form_Load first
 * sets the fields to the page as built, then reads each stored setting and feeds it through the
 * same handlers a user's click would run, so loading also saves, sets the main window's update
 * timer, reloads the skin and sets the voice. The check-box setters, the proxy text and the three
 * lists save at once; the delays, update boxes, numeric display ticks, page and server fields are
 * saved only by cmd_OK_Click, and cmd_cancel_Click unloads the update choices. busy and normal
 * share one flag, so nested busy calls push a single wait cursor and one normal call removes it.
 */
#include "OptionsModel.h"

#include "core/ErrorLog.h"
#include "core/OptionsHost.h"
#include "core/Settings.h"
#include "core/UpdateChoices.h"
#include "platform/AppPath.h"
#include "platform/Dialogs.h"
#include "platform/FolderIndex.h"
#include "platform/Help.h"
#include "platform/InputCodes.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "platform/Speech.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <exception>

namespace {

// Category for failures the model logs instead of showing: a partial store on OK and a speech
// service that throws.
Q_LOGGING_CATEGORY(lcOptions, "tradewright.core.options")

using namespace Dialogs;

// An entry's position in kIntervals is its index in the cobSqd list; only the minutes are stored.
struct Interval
{
    const char* text;
    int minutes;
};

// The blanks inside the entries line the units up in the list.
const Interval kIntervals[] = {
    {"Manually", 0},     {"5    Minutes", 5}, {"10  Minutes", 10}, {"15  Minutes", 15},  {"20  Minutes", 20},
    {"30  Minutes", 30}, {"45  Minutes", 45}, {"1     Hour", 60},  {"1.5   Hour", 90},   {"2     Hour", 120},
    {"4     Hour", 240}, {"6     Hour", 360}, {"12    Hour", 720}, {"24    Hour", 1440},
};
// 14 entries, so valid list indices are 0..13.
constexpr int kIntervalCount = int(sizeof(kIntervals) / sizeof(kIntervals[0]));

constexpr int kHelpTopic = 1002;

// The stored value of a check box: a missing value counts as ticked, "1" is ticked,
// anything else unticked.
bool storedTick(const char* name)
{
    // The text is trimmed first, so a value stored as blanks reads as missing and therefore
    // ticked.
    const QString v = Settings::GetSetting(QString::fromLatin1(name)).trimmed();
    return v.isEmpty() || v == QLatin1String("1");
}

QString boxValue(bool ticked)
{
    // Writes the same "1"/"0" form that storedTick reads back.
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

// A stored list index inside 0..count-1, or -1.
int storedIndex(const QString& text, int count)
{
    // IsNumeric rejects words before CInt, and any exception from the conversion also gives -1;
    // for example "3" with count 11 gives 3, while "11" or "x" give -1.
    if (!rt::IsNumeric(text))
        return -1;
    try {
        const int v = rt::CInt(text);
        return v >= 0 && v < count ? v : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The delay boxes take whole or decimal numbers between 0 and their limit.
bool delayAccepted(const QString& text, double limit)
{
    // With limit 20: "2.5" and "0" pass, "-1" and "25" fail, "abc" fails at IsNumeric.
    if (!rt::IsNumeric(text))
        return false;
    try {
        const double v = rt::CDbl(text);
        return v >= 0 && v <= limit;
    } catch (const std::exception&) {
        return false;
    }
}

// Deletes the files directly in a folder below the program folder; subfolders
// and their files stay. A missing folder deletes nothing.
void deleteFilesIn(const QString& relative)
{
    // relative starts with a slash, e.g. "/Cache/News", and is appended straight to AppPath().
    const QDir dir(ResolvePath(AppPath() + relative));
    if (!dir.exists())
        return;
    // Hidden and system files are listed too, so they are deleted along with the rest.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files)
        RemoveFile(dir.filePath(f));
}

}  // namespace

// Page labels are blue, the current page red; update captions black, the one under the pointer
// blue.
const QColor OptionsModel::NavColour(0, 0, 255);
const QColor OptionsModel::NavCurrentColour(255, 0, 0);
const QColor OptionsModel::CaptionColour(0, 0, 0);
const QColor OptionsModel::HoverColour(0, 0, 255);

// Seven labels in page-index order, the order lblNav_Click, CurrentPage and the stored FrmNav use;
// built once on first call.
const QStringList& OptionsModel::pageLabels()
{
    static const QStringList labels = {
        QStringLiteral("Daily Consultation"), QStringLiteral("Stocks Data"),
        QStringLiteral("Market Data"),        QStringLiteral("Funds"),
        QStringLiteral("Voice Options"),      QStringLiteral("Network Options"),
        QStringLiteral("General Options"),
    };
    return labels;
}

const QStringList& OptionsModel::frameCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Daily Consultation"),
        QStringLiteral("Stocks Data"),
        QStringLiteral("Market Data"),
        QStringLiteral("Funds"),
        QStringLiteral("Voice"),
        QStringLiteral("Network Setting"),
        QStringLiteral("General Options"),
    };
    return captions;
}

// The index of a style, not its text, is what cobStyle_Click stores as PicBar.
const QStringList& OptionsModel::styleEntries()
{
    static const QStringList entries = {
        QStringLiteral("Blue Neon"),     QStringLiteral("Green Neon"),     QStringLiteral("Red Neon"),
        QStringLiteral("Gold Metal"),    QStringLiteral("Green Metal"),    QStringLiteral("Blue Glass"),
        QStringLiteral("Green Glass"),   QStringLiteral("Red Glass"),      QStringLiteral("Blue Plastic"),
        QStringLiteral("Green Plastic"), QStringLiteral("Violet Plastic"),
    };
    return entries;
}

const QStringList& OptionsModel::intervalEntries()
{
    // Built once from kIntervals, so the list texts and intervalMinutes stay in step.
    static const QStringList entries = [] {
        QStringList list;
        for (const Interval& i : kIntervals)
            list << QString::fromLatin1(i.text);
        return list;
    }();
    return entries;
}

int OptionsModel::intervalMinutes(int index)
{
    // e.g. index 7 gives 60; -1 or 14 give -1, which cobSqd_Click treats as no choice.
    return index >= 0 && index < kIntervalCount ? kIntervals[index].minutes : -1;
}

int OptionsModel::intervalIndexOf(int minutes)
{
    // Minutes not in the table, e.g. 7, give -1, and Form_Load then leaves the list without a
    // choice.
    for (int i = 0; i < kIntervalCount; ++i)
        if (kIntervals[i].minutes == minutes)
            return i;
    return -1;
}

QStringList OptionsModel::voiceEntries()
{
    // Taken from Speech on each call rather than kept, unlike the other lists.
    return Speech::PresetNames();
}

// Each pair of buttons shares one update page: 0/1 stocks data, 2/3 daily consultation, 4/5 market
// data, 6/7 funds.
QList<int> OptionsModel::selectItems(int index) const
{
    switch (index) {
    case 0:
    case 1: return m_choices.pageItems(UpdatePage::StocksData);
    case 2:
    case 3: return m_choices.pageItems(UpdatePage::DailyConsultation);
    case 4:
    case 5: return m_choices.pageItems(UpdatePage::MarketData);
    case 6:
    case 7: return m_choices.pageItems(UpdatePage::Funds);
    default: return {};
    }
}

// With selectItems, e.g. button 5 ticks every market-data box and button 4 clears them.
bool OptionsModel::selectTicks(int index)
{
    // 0, 2, 5, 7 are the "Select All" buttons; 1, 3, 4, 6 the "Clear All" ones.
    return index == 0 || index == 2 || index == 5 || index == 7;
}

// Both references are kept, not owned; the caption colours are sized to the choices' count here
// and resized by Form_Load and the mouse handlers.
OptionsModel::OptionsModel(UpdateChoices& choices, OptionsHost& mainWindow)
    : m_choices(choices), m_mainWindow(mainWindow)
{
    lblNavColour.fill(NavColour);
    chkUpdateColour.assign(std::size_t(m_choices.count()), CaptionColour);
}

void OptionsModel::busy()
{
    if (m_busy)
        return;
    m_busy = true;
    // The cursor is only touched under a GUI application, so the model also runs under a plain
    // core application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void OptionsModel::normal()
{
    if (!m_busy)
        return;
    m_busy = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

void OptionsModel::processEvents()
{
    // Lets pending events, such as repaints and the cursor change, run during slow steps.
    QCoreApplication::processEvents();
}

void OptionsModel::Form_Load()
{
    // normal() at the end undoes this even after a logged error, since both catches fall through
    // to it.
    busy();
    // The page as it is built: the prompt and update boxes ticked, the other boxes
    // clear, the lists without a choice. Putting the stored states in runs the
    // boxes' and lists' handlers wherever a state differs from this.
    Text1 = QStringLiteral("5");
    Text2 = QStringLiteral("12");
    txtNewsServ = QStringLiteral("Enter News Server");
    txtEmailServ = QStringLiteral("Enter Email Server");
    txtEmailAddress = QStringLiteral("Enter Your Email Address");
    txtProxy.clear();
    txtProxyEnabled = false;
    chkPrompt = true;
    chkProxy = false;
    chkShutDown = false;
    ChkUS = false;
    ChkNumeric = {false, false};
    cobStyle = cobSqd = cobVoice = -1;
    ExcState = 0;
    chkUpdateColour.assign(std::size_t(m_choices.count()), CaptionColour);

    try {
        // An empty delay is written back as its default, so the store holds 5 or 12 afterwards.
        Text1 = Settings::GetSetting(Settings::SplashDelay);
        if (Text1.isEmpty()) {
            Settings::SaveSetting(Settings::SplashDelay, QStringLiteral("5"));
            Text1 = QStringLiteral("5");
        }
        Text2 = Settings::GetSetting(Settings::SaverDelay);
        if (Text2.isEmpty()) {
            Settings::SaveSetting(Settings::SaverDelay, QStringLiteral("12"));
            Text2 = QStringLiteral("12");
        }

        // The setters save only on a change: a missing Prompt reads ticked, equals the default and
        // saves nothing, while "0" unticks and saves "0". The two numeric ticks are set directly
        // and save nothing.
        setChkPrompt(storedTick(Settings::Prompt));
        m_choices.load();
        setChkUS(storedTick(Settings::US));
        ChkNumeric[0] = storedTick(Settings::Fractions);
        ChkNumeric[1] = storedTick(Settings::Volume);
        setChkShutDown(storedTick(Settings::ShutDown));

        const QString picBar = Settings::GetSetting(Settings::PicBar);
        if (!picBar.isEmpty()) {
            // A PicBar that is no valid index leaves the style list empty and the skin untouched.
            const int style = storedIndex(picBar, int(styleEntries().size()));
            if (style >= 0)
                cobStyle_Click(style);
        }

        const QString autoUpdate = Settings::GetSetting(Settings::AutoUpdate);
        // No stored interval selects "Manually", which stores 0 and stops the timer; stored text
        // that is not a number leaves the list empty and the timer as it was.
        if (autoUpdate.isEmpty()) {
            cobSqd_Click(0);
        } else if (rt::IsNumeric(autoUpdate)) {
            int index = -1;
            try {
                index = intervalIndexOf(rt::CLng(autoUpdate));
            } catch (const std::exception&) {
                // A number too large for any interval selects none of the list.
            }
            if (index >= 0)
                cobSqd_Click(index);
        }

        const QString voice = Settings::GetSetting(Settings::VoiceMode);
        // A missing VoiceMode selects preset 0; an out-of-range value changes no voice.
        const int voiceIndex = voice.isEmpty() ? 0 : storedIndex(voice, Speech::PresetCount);
        if (voiceIndex >= 0)
            cobVoice_Click(voiceIndex);
        busy();  // the voice handler puts the normal pointer back

        const QString page = Settings::GetSetting(Settings::FrmNav);
        const int pageIndex = page.isEmpty() ? 0 : storedIndex(page, PageCount);
        // A bad stored page falls back to page 0.
        CurrentPage = std::int16_t(pageIndex < 0 ? 0 : pageIndex);

        txtNewsServ = Settings::GetSetting(Settings::NewsServer);
        txtEmailServ = Settings::GetSetting(Settings::EmailServer);
        txtEmailAddress = Settings::GetSetting(Settings::Email);

        setChkProxy(Settings::SettingIsOne(Settings::ProxyE));
        // Keeps the proxy box's enabled state in step even when setChkProxy returns early because
        // the stored state equals the default.
        txtProxyEnabled = chkProxy;
        txtProxy = Settings::GetSetting(Settings::Proxy);

        // The only place the load colours the navigation labels, marking the stored page.
        lblNav_Click(CurrentPage);
    } catch (const RuntimeError& e) {
        // The final false is passed to LogError; the steps after the failing one are skipped and
        // their fields keep the defaults set above.
        LogError(e, QStringLiteral("Option_Form_Load"), false);
    } catch (const std::exception& e) {
        LogError(QString::fromLocal8Bit(e.what()), 0, QStringLiteral("Tradewright"), QStringLiteral("Option_Form_Load"),
                 false);
    }
    normal();
}

void OptionsModel::lblNav_Click(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    // All labels are reset before one is marked, so exactly one is red.
    lblNavColour.fill(NavColour);
    lblNavColour[std::size_t(index)] = NavCurrentColour;
    CurrentPage = std::int16_t(index);
}

bool OptionsModel::Form_KeyDown(int keyCode, int shift)
{
    // Only Alt combinations switch pages; false leaves every other key to the caller.
    if ((shift & input::vbAltMask) == 0)
        return false;
    int page = -1;
    switch (keyCode) {
    case 'D': page = 0; break;
    case 'S': page = 1; break;
    case 'M': page = 2; break;
    case 'F': page = 3; break;
    case 'V': page = 4; break;
    case 'G': page = 5; break;
    case 'N': page = 6; break;
    default: return false;
    }
    lblNav_Click(page);
    return true;
}

// Any nonzero sum passes; with none, the first box is ticked for the user, a message is shown and
// OK is refused.
bool OptionsModel::HasUpdateChoice()
{
    int sum = 0;
    for (int n = 0; n < m_choices.count(); ++n)
        sum += m_choices.value(n);
    if (sum != 0)
        return true;
    m_choices.setTicked(0, true);
    MsgBox(QStringLiteral("You have to select at least one option"), vbInformation, QString());
    return false;
}

bool OptionsModel::cmd_OK_Click()
{
    if (!HasUpdateChoice()) {
        // normal() does nothing when no busy state is on, so it is harmless here.
        normal();
        return false;
    }
    // The delay boxes are tested again here: pressing OK from the keyboard leaves
    // a box without its losing the focus, and a word must never become a delay.
    const bool splashOk = Text1_LostFocus();
    const bool saverOk = Text2_LostFocus();
    if (!splashOk || !saverOk) {
        normal();
        return false;
    }

    // Prompt, US, ShutDown, proxy, interval, style and voice were saved by their handlers already,
    // so Cancel does not undo them.
    busy();
    try {
        Settings::SaveSetting(Settings::SplashDelay, Text1);
        Settings::SaveSetting(Settings::SaverDelay, Text2);
        processEvents();
        m_choices.save();
        Settings::SaveSetting(Settings::Fractions, boxValue(ChkNumeric[0]));
        Settings::SaveSetting(Settings::Volume, boxValue(ChkNumeric[1]));
        // Stored so the next opening starts at this page.
        Settings::SaveSetting(Settings::FrmNav, QString::number(CurrentPage));
        // The views read Fractions and Volume from the store each time they draw,
        // so the display options take effect at once.
        Settings::SaveSetting(Settings::NewsServer, txtNewsServ);
        Settings::SaveSetting(Settings::EmailServer, txtEmailServ);
        Settings::SaveSetting(Settings::Email, txtEmailAddress);
    } catch (const std::exception& e) {
        // The remaining stores are skipped; the window closes all the same.
        qCWarning(lcOptions) << "the settings were stored only in part:" << e.what();
    }
    processEvents();
    normal();
    return true;
}

void OptionsModel::cmd_cancel_Click()
{
    // Box changes live only in the window until OK: forget them.
    m_choices.unload();
}

void OptionsModel::cmdHelp_Click()
{
    Help::ShowTopic(kHelpTopic);
}

void OptionsModel::cmdEmpty_Click()
{
    // The second button, No, is the default, so Enter declines.
    const int buttons = vbYesNo + vbExclamation + vbDefaultButton2;
    // Declining this first question skips the three others; after it each cache folder is asked
    // about separately.
    if (MsgBox(QStringLiteral("Are you sure you want to delete all downloaded data?"), buttons,
               QStringLiteral("Clear Cache?")) != vbYes)
        return;
    if (MsgBox(QStringLiteral("Delete data?"), buttons, QStringLiteral("Clear Data?")) == vbYes)
        deleteFilesIn(QStringLiteral("/Cache/DataSheet"));
    if (MsgBox(QStringLiteral("Delete stocks News?"), buttons, QStringLiteral("Clear News?")) == vbYes)
        deleteFilesIn(QStringLiteral("/Cache/News"));
    if (MsgBox(QStringLiteral("Delete stocks reports?"), buttons, QStringLiteral("Clear Reports?")) == vbYes)
        deleteFilesIn(QStringLiteral("/Cache/Reports"));
    processEvents();
}

void OptionsModel::cmdSelect_Click(int index)
{
    m_choices.setTicked(selectItems(index), selectTicks(index));
}

void OptionsModel::lblExc_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    // ExcState is shared by all three column labels: clicking column 0 ticks it (0 to 1), then
    // clicking column 1 clears column 1 (1 to 0).
    ExcState = ExcState == 0 ? 1 : 0;
    m_choices.setTicked(m_choices.columnItems(static_cast<ExchangeColumn>(index)), ExcState == 1);
}

void OptionsModel::chkUpdate_MouseMove(int index)
{
    if (index < 0 || index >= int(chkUpdateColour.size()))
        return;
    // Repeated moves over the already highlighted box change nothing.
    if (chkUpdateColour[std::size_t(index)] == HoverColour)
        return;
    // Every other caption goes back to black, so only one is highlighted at a time.
    chkUpdateColour.assign(std::size_t(m_choices.count()), CaptionColour);
    chkUpdateColour[std::size_t(index)] = HoverColour;
}

void OptionsModel::Frm_MouseMove(int)
{
    // Moving over a frame clears any hover highlight.
    chkUpdateColour.assign(std::size_t(m_choices.count()), CaptionColour);
}

void OptionsModel::setChkPrompt(bool ticked)
{
    // Skipping an unchanged state avoids a store write; Form_Load relies on this so defaults are
    // not written back.
    if (chkPrompt == ticked)
        return;
    chkPrompt = ticked;
    Settings::SaveSetting(Settings::Prompt, boxValue(chkPrompt));
}

void OptionsModel::setChkProxy(bool ticked)
{
    if (chkProxy == ticked)
        return;
    chkProxy = ticked;
    txtProxyEnabled = chkProxy;
    Settings::SaveSetting(Settings::ProxyE, boxValue(chkProxy));
}

void OptionsModel::setChkShutDown(bool ticked)
{
    if (chkShutDown == ticked)
        return;
    chkShutDown = ticked;
    Settings::SaveSetting(Settings::ShutDown, boxValue(chkShutDown));
}

void OptionsModel::setChkUS(bool ticked)
{
    if (ChkUS == ticked)
        return;
    ChkUS = ticked;
    Settings::SaveSetting(Settings::US, boxValue(ChkUS));
}

void OptionsModel::txtProxy_LostFocus()
{
    // The proxy text is saved on leaving its box, not on OK.
    Settings::SaveSetting(Settings::Proxy, txtProxy);
}

bool OptionsModel::Text1_LostFocus()
{
    // A rejected value shows a message and is reset to 5, e.g. "30" becomes "5"; false keeps
    // cmd_OK_Click from closing.
    if (delayAccepted(Text1, 20))
        return true;
    MsgBox(QStringLiteral("Set the value between 0 (None) up to 20 seconds please."), vbExclamation,
           QStringLiteral("Wrong Value"));
    Text1 = QStringLiteral("5");
    return false;
}

bool OptionsModel::Text2_LostFocus()
{
    if (delayAccepted(Text2, 60))
        return true;
    MsgBox(QStringLiteral("Set the value between 0 (None) up to 60 minutes please."), vbExclamation,
           QStringLiteral("Wrong Value"));
    Text2 = QStringLiteral("12");
    return false;
}

void OptionsModel::cobSqd_Click(int index)
{
    const int minutes = intervalMinutes(index);
    if (minutes < 0)
        return;
    // The minutes, not the index, are stored; the timer runs only for a nonzero interval, so index
    // 0 stops it.
    cobSqd = index;
    m_mainWindow.setAutoUpdateMin(minutes);
    Settings::SaveSetting(Settings::AutoUpdate, QString::number(minutes));
    m_mainWindow.setAutoUpdateTimer(minutes != 0);
}

void OptionsModel::cobStyle_Click(int index)
{
    // The index bound comes from styleEntries, so it matches the list's entries.
    if (index < 0 || index >= styleEntries().size())
        return;
    cobStyle = index;
    Settings::SaveSetting(Settings::PicBar, QString::number(index));
    m_mainWindow.applySkin();
    processEvents();
}

void OptionsModel::cobVoice_Click(int index)
{
    if (index < 0 || index >= Speech::PresetCount)
        return;
    cobVoice = index;
    busy();
    try {
        Speech::Engine& voice = Speech::engine();
        // Any speech in progress is stopped before the mode changes.
        if (voice.isSpeaking())
            voice.stop();
        // The engine takes the index plus one while the store keeps the index itself, e.g. list
        // entry 2 sets mode 3 and stores "2".
        voice.setVoiceMode(index + 1);
        Settings::SaveSetting(Settings::VoiceMode, QString::number(index));
        const int mode = voice.voiceMode();
        // A mode whose ModeGender is 1 gets setHighVoice(0), any other gets 1.
        voice.setHighVoice(voice.ModeGender(mode) == 1 ? 0 : 1);
        processEvents();
        processEvents();
    } catch (const std::exception& e) {
        // A broken speech service leaves the voice as it was.
        qCWarning(lcOptions) << "the voice could not be tried:" << e.what();
    }
    // This also ends a busy state begun by Form_Load, which is why the load calls busy() again
    // afterwards.
    normal();
}
