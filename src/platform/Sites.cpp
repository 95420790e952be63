/*
 * Gives each Site a built-in name, host and port from one table, and lets a text value in the
 * settings store override the host and port. The override is read fresh on every call: rawOverride
 * fetches and trims the text, readOverride splits it with SplitHostPort and drops it unless
 * UsableHost accepts the host, and Host, Port, HostAndPath and Address fall back to the table row
 * whenever that host comes back empty. IsSet compares the resulting host with the table's hosts,
 * so a site counts as set only once it points outside the table. Override writes a value back in
 * the form SplitHostPort reads.
 */
#include "Sites.h"

#include "Codec.h"
#include "RegistryStore.h"
#include "ServerText.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// One table row: name is both the settings value name and the text used in status messages; host
// and port are the defaults used while no usable override exists.
struct SiteEntry
{
    Site site;
    const char* name;
    const char* host;
    int port;
};

// One row per site; the order follows the enum.
constexpr std::array<SiteEntry, 52> kSites{{
    {Site::Price, "Price", "prices.example", 80},
    {Site::Quotes, "Quotes", "quotes.example", 80},
    {Site::Recommendations, "Recommendations", "recommendations.example", 80},
    {Site::ResearchReport, "ResearchReport", "research.example", 80},
    {Site::BusinessNews, "BusinessNews", "business-news.example", 80},
    {Site::Filings, "Filings", "filings.example", 80},
    {Site::OptionQuotes, "OptionQuotes", "options.example", 80},
    {Site::AnalystsActions, "AnalystsActions", "analysts.example", 80},
    {Site::CompanyProfile, "CompanyProfile", "profiles.example", 80},
    {Site::ShortInterest, "ShortInterest", "short-interest.example", 80},
    {Site::Tip, "Tip", "tips.example", 80},
    {Site::Maker, "Maker", "maker.example", 80},
    {Site::MarketReports, "MarketReports", "market-reports.example", 80},
    {Site::Brokerage, "Brokerage", "brokerage.example", 80},
    {Site::MarketData, "MarketData", "market-data.example", 80},
    {Site::SplitsRanking, "SplitsRanking", "splits.example", 80},
    {Site::UpgradeFtp, "UpgradeFtp", "ftp.maker.example", 21},
    {Site::IntradayChart, "IntradayChart", "intraday-chart.example", 80},
    {Site::ChartImages, "ChartImages", "chart-images.example", 80},
    {Site::StockNews, "StockNews", "stock-news.example", 80},
    {Site::MessageBoards, "MessageBoards", "message-boards.example", 80},
    {Site::InteractiveChart, "InteractiveChart", "interactive-chart.example", 80},
    {Site::PressReleases, "PressReleases", "press-releases.example", 80},
    {Site::FilingsAlerts, "FilingsAlerts", "filings-alerts.example", 80},
    {Site::MoneyMagazine, "MoneyMagazine", "money-magazine.example", 80},
    {Site::TechNews, "TechNews", "tech-news.example", 80},
    {Site::QuoteHeadlines, "QuoteHeadlines", "quote-headlines.example", 80},
    {Site::MarketNewsAlerts, "MarketNewsAlerts", "market-news-alerts.example", 80},
    {Site::PersonalFinance, "PersonalFinance", "personal-finance.example", 80},
    {Site::FundResearch, "FundResearch", "fund-research.example", 80},
    {Site::InvestorCommunity, "InvestorCommunity", "investor-community.example", 80},
    {Site::NewsDigest, "NewsDigest", "news-digest.example", 80},
    {Site::BroadcasterQuotes, "BroadcasterQuotes", "broadcaster-quotes.example", 80},
    {Site::FundamentalCharts, "FundamentalCharts", "fundamental-charts.example", 80},
    {Site::TechForum, "TechForum", "tech-forum.example", 80},
    {Site::IndustryGroups, "IndustryGroups", "industry-groups.example", 80},
    {Site::Broadcaster, "Broadcaster", "broadcaster.example", 80},
    {Site::NewspaperTv, "NewspaperTv", "newspaper-tv.example", 80},
    {Site::InvestorTv, "InvestorTv", "investor-tv.example", 80},
    {Site::PublicBroadcaster, "PublicBroadcaster", "public-broadcaster.example", 80},
    {Site::MarketRadio, "MarketRadio", "market-radio.example", 80},
    {Site::TalkRadio, "TalkRadio", "talk-radio.example", 80},
    {Site::BusinessRadio, "BusinessRadio", "business-radio.example", 80},
    {Site::AudioVideoNews, "AudioVideoNews", "audio-video-news.example", 80},
    {Site::Screener, "Screener", "screener.example", 80},
    {Site::ChartService, "ChartService", "chart-service.example", 80},
    {Site::HeadlineNews, "HeadlineNews", "headline-news.example", 80},
    {Site::TechnicalCharts, "TechnicalCharts", "technical-charts.example", 80},
    {Site::FilingPages, "FilingPages", "filing-pages.example", 80},
    {Site::BrokerResearch, "BrokerResearch", "broker-research.example", 80},
    {Site::CompanyDigest, "CompanyDigest", "company-digest.example", 80},
    {Site::MomentumRating, "MomentumRating", "momentum.example", 80},
}};

// Linear search over the table; a value that matches no row yields the first row (Price), so
// callers always get a valid reference.
const SiteEntry& entry(Site site)
{
    for (const SiteEntry& e : kSites)
        if (e.site == site)
            return e;
    return kSites[0];
}

// The value the user wrote for the site, trimmed ("" when there is none).
QString rawOverride(Site site)
{
    // A host name holds no zero: the text ends at one.
    return RegistryStore::queryText(QString::fromLatin1(Sites::SettingsKey), QString::fromLatin1(entry(site).name),
                                    RegistryStore::ZeroByte::EndsText)
        .value_or(QString())
        .trimmed();
}

// The override as (host, port); an empty host when there is none or it is unusable.
std::pair<QString, int> readOverride(Site site)
{
    // The table's default port is passed to SplitHostPort, so an override written without a port
    // keeps the site's own default, e.g. "quotes.local" for UpgradeFtp gives port 21.
    const SiteEntry& e = entry(site);
    // Tolerate a pasted address: "http://host:port/".
    const auto [text, port] = Sites::SplitHostPort(rawOverride(site), e.port);
    // Called without allowIPv6, so a bracketed literal is refused here: "[::1]:2121" splits to
    // host "::1", whose colons fail the character check, and the table's host and port apply
    // instead.
    if (!Sites::UsableHost(text))
        return {QString(), e.port};
    return {text, port};
}

}  // namespace

namespace Sites {

// The list follows the table order, which follows the enum.
QList<Site> All()
{
    QList<Site> all;
    for (const SiteEntry& e : kSites)
        all << e.site;
    return all;
}

std::pair<QString, int> SplitHostPort(QString address, int defaultPort, bool* portValid)
{
    if (portValid)
        *portValid = true;
    const int scheme = address.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        address = address.mid(scheme + 3);
    const int slash = address.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        address.truncate(slash);
    // The port follows a bracketed IPv6 literal ("[::1]:21"), or the single colon of a
    // name or IPv4 address; an unbracketed IPv6 literal keeps all its colons.
    QString host = address;
    QString portText;
    bool hasPort = false;
    if (address.startsWith(QLatin1Char('['))) {
        const int close = address.indexOf(QLatin1Char(']'));
        // Only a bracket that ends the text or is followed by ':' counts; for "[::1]x" nothing is
        // split, and the whole text, brackets included, is returned as the host.
        if (close > 0 && (close + 1 == address.size() || address[close + 1] == QLatin1Char(':'))) {
            host = address.mid(1, close - 1);
            // For "[::1]" the bracket is the last character, so there is no port and the port text
            // from mid is empty.
            hasPort = close + 1 < address.size();
            portText = address.mid(close + 2);
        }
    } else {
        const int colon = address.lastIndexOf(QLatin1Char(':'));
        // A single colon is required: "fe80::1" has its first and last colons apart, so it stays
        // whole as the host with the default port.
        if (colon >= 0 && address.indexOf(QLatin1Char(':')) == colon) {
            host = address.left(colon);
            portText = address.mid(colon + 1);
            hasPort = true;
        }
    }
    int port = defaultPort;
    if (hasPort) {
        bool ok = false;
        const int p = portText.toInt(&ok);
        // "host:0", "host:70000", "host:abc" and "host:" all keep the default port and, when
        // asked, report portValid false.
        if (ok && p > 0 && p < 65536)
            port = p;
        else if (portValid)
            *portValid = false;
    }
    return {host, port};
}

bool UsableHost(const QString& host, bool allowIPv6)
{
    if (host.isEmpty())
        return false;
    // With allowIPv6, any colon means the text must parse as an IPv6 address, so "host:21" is
    // refused rather than checked as a name.
    if (allowIPv6 && host.contains(QLatin1Char(':')))
        return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    // Anything but letters, digits, '.', '-' and '_' ('@', '?', blanks, ...) would
    // change the meaning of the address.
    for (QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('_'))
            return false;
    return true;
}

QString Setting(Site site)
{
    // Unlike Host(), this returns the text as written, even when its host would be refused.
    return rawOverride(site);
}

QString Name(Site site)
{
    return QString::fromLatin1(entry(site).name);
}
QString DefaultHost(Site site)
{
    return QString::fromLatin1(entry(site).host);
}
int DefaultPort(Site site)
{
    return entry(site).port;
}

QString Host(Site site)
{
    const auto [host, port] = readOverride(site);
    // Each of Host() and Port() reads the settings store on its own.
    return host.isEmpty() ? DefaultHost(site) : host;
}

int Port(Site site)
{
    const auto [host, port] = readOverride(site);
    // The override's port is used only when its host passed UsableHost; a refused override's port
    // is never used.
    return host.isEmpty() ? DefaultPort(site) : port;
}

QString HostAndPath(Site site, const QString& pathAndQuery)
{
    // One read serves both host and port, so they come from the same value even if the setting
    // changes between calls.
    const auto [overrideHost, overridePort] = readOverride(site);
    const QString host = overrideHost.isEmpty() ? DefaultHost(site) : overrideHost;
    const int port = overrideHost.isEmpty() ? DefaultPort(site) : overridePort;
    QString text = host;
    // Port 80 is left out: with port 8080 and "/q?s=ibm" the result is "host:8080/q?s=ibm", with
    // port 80 "host/q?s=ibm".
    if (port != 80)
        text += QLatin1Char(':') + QString::number(port);
    return text + pathAndQuery;
}

QString Address(Site site, const QString& pathAndQuery)
{
    return QStringLiteral("http://") + HostAndPath(site, pathAndQuery);
}

std::optional<Site> PlaceholderSite(const QString& host)
{
    // Case-insensitive compare with each row's host; the first matching row is returned.
    for (const SiteEntry& e : kSites)
        if (host.compare(QLatin1String(e.host), Qt::CaseInsensitive) == 0)
            return e.site;
    return std::nullopt;
}

bool IsSet(Site site)
{
    // A host equal to any site's built-in host, not only this site's own, leaves the site not set.
    return !PlaceholderSite(Host(site)).has_value();
}

QString NotSetText(QList<Site> sites)
{
    // Sorted into enum order so the message does not depend on the caller's order; duplicates are
    // kept.
    std::sort(sites.begin(), sites.end());
    QStringList names;
    for (Site site : sites)
        names << Name(site);
    return QStringLiteral("Sites not set: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" - set their hosts under [") + QLatin1String(SettingsKey) + QStringLiteral("] in ") +
           RegistryStore::filePath();
}

QString RefusedText(Site site)
{
    // The raw setting, passed through ShownServerText with a limit of 100, is what appears between
    // the quotes.
    return QStringLiteral("The setting ") + Name(site) + QStringLiteral(" \"") + ShownServerText(Setting(site), 100) +
           QStringLiteral("\" is not a host name or address (host, host:port, [IPv6 address]:port) - set it under [") +
           QLatin1String(SettingsKey) + QStringLiteral("] in ") + RegistryStore::filePath();
}

void Override(Site site, const QString& host, int port)
{
    const QString key = QString::fromLatin1(SettingsKey);
    // The key is created before the value is written under it.
    RegistryStore::createKey(key);
    QString text = host.trimmed();
    // An empty host writes empty text, which readOverride refuses, so the defaults apply again; a
    // port equal to the default is left out, and Override(UpgradeFtp, "::1", 2121) writes
    // "[::1]:2121".
    if (!text.isEmpty() && port != DefaultPort(site)) {
        if (text.contains(QLatin1Char(':')))
            text = QLatin1Char('[') + text + QLatin1Char(']');
        text += QLatin1Char(':') + QString::number(port);
    }
    RegistryStore::Value value;
    value.type = RegistryStore::REG_SZ;
    // Stored as Windows-1252 bytes in a REG_SZ value under the site's name.
    value.data = toCp1252(text);
    RegistryStore::setValue(key, Name(site), value);
}

}  // namespace Sites
