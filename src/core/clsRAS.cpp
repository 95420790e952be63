/*
 * Wraps the platform dialer. IsConnected asks the dialer probe and records the answer in
 * m_hConnection as 1 or 0, and HangUp does nothing while that is 0, so ISPHangup probes first.
 * ISPCall reads the dial entry from the registry under HKEY_CURRENT_USER "RemoteAccess", value
 * "Default", and hands it to the probe. It shows a message box when dialing is unavailable or the
 * command cannot start. Standard exceptions from the probe are logged or swallowed and count as
 * failure or as not connected, and ISPCall and ISPHangup always return an empty QVariant.
 */
#include "core/clsRAS.h"

#include "platform/Dialer.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDialUp, "tradewright.core.dialup")
}

QString clsRAS::dialUnavailableText()
{
    return QStringLiteral("Dialing is not available on this system: no dial command is set up.\r\n"
                          "Connect to the Internet yourself, then try again.");
}

QString clsRAS::hangUpUnavailableText()
{
    return QStringLiteral("Hanging up is not available on this system: no hang-up command is set up.\r\n"
                          "Disconnect from the Internet yourself.");
}

bool clsRAS::IsConnected()
{
    try {
        if (Dialer::probe().isConnected()) {
            // HangUp returns false at once while this is 0, so a connection has to be found here
            // before a hang-up is tried.
            m_hConnection = 1;
            return true;
        }
    } catch (const std::exception& e) {
        // The exception is only logged; execution then falls through to reset m_hConnection to 0.
        qCWarning(lcDialUp) << "the connection probe failed; counted as not connected:" << e.what();
    }
    m_hConnection = 0;
    return false;
}

QVariant clsRAS::ISPCall()
{
    try {
        Dialer::Probe& probe = Dialer::probe();
        // On a system where no dial command is set up the user hears so, instead of
        // pressing Yes and seeing nothing happen.
        if (!probe.canDial()) {
            Dialogs::MsgBox(dialUnavailableText(), Dialogs::vbOKOnly + Dialogs::vbInformation, Dialogs::appTitle());
            return QVariant();
        }
        const QString entry =
            ReadRegString(mdlRegistry::HKEY_CURRENT_USER, QStringLiteral("RemoteAccess"), QStringLiteral("Default"));
        // With no stored entry nothing is dialled and the user is not told.
        if (entry.isEmpty())
            return QVariant();
        if (!probe.dial(entry))
            Dialogs::MsgBox(QStringLiteral("The dial command could not be started."),
                            Dialogs::vbOKOnly + Dialogs::vbExclamation, Dialogs::appTitle());
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        qCWarning(lcDialUp) << "dialling failed:" << e.what();
    }
    return QVariant();
}

QVariant clsRAS::ISPHangup()
{
    // Probing first keeps m_hConnection current, so HangUp acts only on a connection seen just
    // now.
    if (IsConnected())
        HangUp();
    return QVariant();
}

QString clsRAS::ReadRegString(mdlRegistry::HKEY hive, const QString& keyPath, const QString& valueName)
{
    const QVariant value = mdlRegistry::QueryValue(hive, keyPath, valueName);
    // Only a text value counts; the value is read into a buffer of 256 characters.
    if (value.typeId() != QMetaType::QString)
        return QString();
    QString text = value.toString();
    // QueryValueEx keeps a terminating zero written by another tool, so the text is cut there:
    // "Work" followed by a zero and "xx" gives "Work".
    const int zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    // At most 255 characters, one short of the 256-character buffer noted above.
    return text.left(255);
}

bool clsRAS::HangUp()
{
    // Without an earlier IsConnected that found a connection, nothing is hung up.
    if (m_hConnection == 0)
        return false;
    try {
        Dialer::Probe& probe = Dialer::probe();
        if (!probe.canHangUp()) {
            Dialogs::MsgBox(hangUpUnavailableText(), Dialogs::vbOKOnly + Dialogs::vbInformation, Dialogs::appTitle());
            return false;
        }
        // The probe's own answer is returned; any exception, of whatever type, counts as failure.
        return probe.hangUp();
    } catch (...) {
        return false;
    }
}
