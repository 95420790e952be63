/*
 * Supplies the texts of the splash window and the About box, and opens their two links. A version
 * stored by SetProgramVersion, trimmed, wins; while it is empty the application's version is used.
 * Addresses are built from the Maker site through Sites. The links go through Shell::Open, and a
 * standard exception there is logged, not thrown.
 */
#include "core/frmSplashInfo.h"

#include "platform/Shell.h"
#include "platform/Sites.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcSplashLinks, "tradewright.core.splashlinks")

QString& storedVersion()
{
    // One version for the whole program, empty until SetProgramVersion stores a non-blank one.
    static QString version;
    return version;
}

}  // namespace

namespace SplashInfo {

void SetProgramVersion(const QString& version)
{
    storedVersion() = version.trimmed();
}

QString ProgramVersion()
{
    if (!storedVersion().isEmpty())
        return storedVersion();
    return QCoreApplication::applicationVersion();
}

QString LegalTrademarks()
{
    // The trademark line names the release as people say it: major and minor only.
    const QStringList parts = ProgramVersion().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QString text = QStringLiteral("Orvane Tradewright");
    // Empty parts are skipped and at most two are kept: "5.0.0" gives "5.0", "5..1" gives "5.1",
    // "7" gives "7", and an empty version adds nothing.
    if (!parts.isEmpty())
        text += QLatin1Char(' ') + parts.mid(0, 2).join(QLatin1Char('.'));
    return text;
}

QString LegalCopyright()
{
    return QStringLiteral("Copyright (C) Orvane. All rights reserved.");
}

QString HomePageAddress()
{
    return Sites::Address(Site::Maker, QStringLiteral("/"));
}

QString SupportAddress()
{
    return QStringLiteral("support@") + Sites::Host(Site::Maker);
}

QString EmailCaption()
{
    return QStringLiteral("Email: ") + SupportAddress();
}

void OpenHomePage()
{
    try {
        Shell::Open(HomePageAddress());
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        qCWarning(lcSplashLinks) << "the home page did not open:" << e.what();
    }
}

void OpenSupportMail()
{
    try {
        Shell::Open(QStringLiteral("mailto:") + SupportAddress());
    } catch (const std::exception& e) {
        qCWarning(lcSplashLinks) << "the support mail did not open:" << e.what();
    }
}

}  // namespace SplashInfo
