#include "retrieval/Transports.h"

#include "core/ErrorLog.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HttpReply.h"
#include "platform/FolderIndex.h"
#include "platform/ServerText.h"
#include "retrieval/CacheFiles.h"
#include "retrieval/MainWindowPort.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <algorithm>


Q_LOGGING_CATEGORY(lcTransports, "tradewright.transports")

namespace {

Transports::SocketOutcome outcomeOf(HttpReply::Fault fault)
{
    switch (fault) {
    case HttpReply::Fault::None: return Transports::SocketOutcome::Written;
    case HttpReply::Fault::Empty: return Transports::SocketOutcome::Empty;
    case HttpReply::Fault::NotHttp: return Transports::SocketOutcome::NotHttp;
    case HttpReply::Fault::Truncated: return Transports::SocketOutcome::Truncated;
    case HttpReply::Fault::BrokenChunks: return Transports::SocketOutcome::BrokenChunks;
    case HttpReply::Fault::ErrorStatus: return Transports::SocketOutcome::ErrorStatus;
    case HttpReply::Fault::HeadTooLarge: return Transports::SocketOutcome::TooLarge;
    case HttpReply::Fault::Malformed: return Transports::SocketOutcome::Malformed;
    case HttpReply::Fault::Encoded: return Transports::SocketOutcome::Encoded;
    }
    return Transports::SocketOutcome::Error;
}

// "host:port" as the status and the box name it (a redirect's target may name a host of
// any length).
QString hostPort(const QString& host, int port)
{
    return HttpReply::ShownHostPort(host, port);
}

// The same as the pass's records key it, whatever its case.
QString hostKey(const QString& host, int port)
{
    return host.toLower() + u':' + QString::number(port);
}

// A proxy's failures are kept apart from those of a site at the same address.
QString proxyKey(const QString& proxy)
{
    return proxy.isEmpty() ? QString() : QStringLiteral("proxy ") + proxy.toLower();
}

bool isTunnel(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int portOf(const QUrl& url)
{
    return url.port(isTunnel(url) ? 443 : 80);
}

// One address as the pass's records key it, however it was spelt when asked.
QString addressKey(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

// A reply that is no page, as the pass takes it: whether its host is asked again in
// the pass, and why, for the box and the log.
struct RefusedReply
{
    bool shutOut = false;
    QString why;
};

// A reply (fault, status, its Retry-After value) refused for why. Its host is not asked
// again in the pass when it says "not now" (429, 503) or sends no page at all (no status
// line, a head over the cap); a "not now" that said when to ask again adds it to why:
// " (it asked to be asked again after 2024-05-02 15:05:00)".
RefusedReply refusedReply(HttpReply::Fault fault, int status, const QByteArray& retryAfter, QString why)
{
    const bool notNow = fault == HttpReply::Fault::ErrorStatus && HttpReply::SaysNotNow(status);
    const bool shutOut = notNow || fault == HttpReply::Fault::NotHttp || fault == HttpReply::Fault::HeadTooLarge;
    if (notNow && !retryAfter.isEmpty()) {
        const QDateTime when = HttpReply::RetryAfterTime(retryAfter, Clock::Now());
        if (when.isValid())
            why += QStringLiteral(" (it asked to be asked again after ") +
                   when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u')';
    }
    return {shutOut, why};
}

// How many pages of a pass stayed from before and how many requests found none, as
// the status panel says them ("Pages kept from before: 2, not fetched: 3") or a line of
// the box ("2 pages kept from before, 3 not fetched"); "" when neither.
enum class CountsFor { Status, Box };

QString stayedText(int kept, int missing, CountsFor form)
{
    const bool status = form == CountsFor::Status;
    const auto pages = [](int n) { return n == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(n); };
    QString text;
    if (kept > 0)
        text = status ? QStringLiteral("Pages kept from before: %1").arg(kept)
                      : pages(kept) + QStringLiteral(" kept from before");
    if (missing > 0 && kept > 0)
        text += (status ? QStringLiteral(", not fetched: %1") : QStringLiteral(", %1 not fetched")).arg(missing);
    else if (missing > 0)
        text = status ? QStringLiteral("Pages not fetched: %1").arg(missing)
                      : pages(missing) + QStringLiteral(" not fetched");
    return text;
}

// What a failure's status text adds when its host kept pages from before.
QString pagesStay()
{
    return QStringLiteral(" - the pages from before stay");
}

// The words of a failure but for the addresses in them (the page's, a redirect's
// target): the same failure of one host reads the same on every page of a pass.
QString withoutAddresses(const QString& why)
{
    static const QRegularExpression address(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S*"));
    return QString(why).replace(address, QStringLiteral("<address>"));
}

// The hosts a pass kept pages of, for the status panel: the first few by name.
QString hostsText(const QStringList& hosts)
{
    constexpr int shown = 4;
    if (hosts.size() <= shown)
        return hosts.join(QStringLiteral(", "));
    return QStringList(hosts.mid(0, shown)).join(QStringLiteral(", ")) +
           QStringLiteral(" and %1 more").arg(hosts.size() - shown);
}

}  // namespace

SiteEndpoint SiteEndpoint::of(Site site)
{
    // "host" or "host:port" in one read of the settings.
    const QString text = Sites::HostAndPath(site, QString());
    const int colon = text.lastIndexOf(u':');
    if (colon > 0 && text.indexOf(u':') == colon)
        return {text.left(colon), text.mid(colon + 1).toInt()};
    return {text, 80};
}

QString SiteEndpoint::hostAndPath(const QString& pathAndQuery) const
{
    return port == 80 ? host + pathAndQuery : host + u':' + QString::number(port) + pathAndQuery;
}

QString SiteEndpoint::address(const QString& pathAndQuery) const
{
    return QStringLiteral("http://") + hostAndPath(pathAndQuery);
}

Transports::Transports(MainWindowPort& port, QObject* parent) : QObject(parent), m_port(port)
{
    Inet1.setMaxReplyBytes(m_maxReplyBytes);
    Inet1.setLowSpeedLimit(m_socketSpeed.limit());
    connect(&m_socketSpeed, &LowSpeedWatch::tooSlow, this, [this] {
        if (Winsock1.State() == Socket::sckClosed)
            return;
        m_tooSlowText = m_socketSpeed.message();
        abandonSocket(SocketOutcome::TooSlow);
    });
    connect(&Winsock1, &Socket::Connected, this, &Transports::Winsock1_Connect);
    connect(&Winsock1, &Socket::DataArrival, this, &Transports::Winsock1_DataArrival);
    connect(&Winsock1, &Socket::Closed, this, &Transports::Winsock1_Close);
    connect(&Winsock1, &Socket::Error, this, &Transports::Winsock1_Error);
}

Transports::~Transports()
{
    Winsock1.disconnect(this);
    Winsock1.Close();
}

void Transports::setMaxReplyBytes(qint64 bytes)
{
    m_maxReplyBytes = bytes;
    Inet1.setMaxReplyBytes(bytes);
}

void Transports::setLowSpeedLimit(LowSpeedLimit limit)
{
    m_socketSpeed.setLimit(limit);
    Inet1.setLowSpeedLimit(limit);
}

void Transports::DownloadFile(QString FileName, const QString& URL, const QString& Text)
{
    m_downloadWritten = false;
    m_downloadAnswered = false;
    const bool keep = std::exchange(m_keepNext, false);
    const bool scratch = std::exchange(m_scratchNext, false);
    const bool figures = std::exchange(m_figuresNext, false);
    m_keptFile.clear();
    // Empty, but keep the memory of an ordinary page for the next one.
    if (m_keptPage.capacity() > 4 * 1024 * 1024)
        m_keptPage.clear();
    else
        m_keptPage.truncate(0);
    m_port.setCaption(Text);
    if (m_port.runState().StopFlag)
        return;
    QString address = URL.trimmed();
    // The fetch control takes "host/path" as an http address.
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    const QUrl url(address, QUrl::TolerantMode);
    PassScope pass(*this);
    const QString tag = QStringLiteral("Transports_DownloadFile");
    m_lastTag = tag;
    // A fetch asked for while this one waits (and refused as busy) leaves this one's
    // request as it was.
    Request outer = std::exchange(m_request, {FileName, scratch, figures, std::nullopt});
    m_lastFailureKey.clear();
    const SocketOutcome admitted = admit(url.host(), portOf(url), &url);
    if (admitted == SocketOutcome::None) {
        // The page goes into its file's temporary file as it arrives, and only a whole
        // page is put in place: a failed, cut-short, error-status, cancelled, timed-out
        // or oversized fetch writes nothing, and the old page (or its absence) stays.
        FileReplacer page = OpenCachePage(FileName);
        // A redirect to a host that failed earlier in this pass is not followed (and
        // is counted as skipped), as a request to it would not be.
        QString redirectSkipped;
        Inet1.setRedirectCheck([this, &redirectSkipped](const QUrl& target) {
            if (admit(target.host(), portOf(target), &target) == SocketOutcome::None)
                return true;
            redirectSkipped = HttpReply::ShownAddress(target);
            return false;
        });
        const bool whole = Inet1.OpenURLInto(address, [&](QByteArrayView bytes) {
            if (keep)
                m_keptPage.append(bytes);
            return page.write(bytes);
        });
        Inet1.setRedirectCheck({});
        // A redirect is an answer of the site too, and so is a proxy's refusal of this one
        // address (the site's other pages are still asked); a tunnel the proxy refused,
        // or a site it could not reach, is not.
        const UrlFetch::Outcome outcome = Inet1.lastOutcome();
        const bool hostRefused = (outcome == UrlFetch::Outcome::ProxyRefused && isTunnel(Inet1.lastUrl())) ||
                                 outcome == UrlFetch::Outcome::ProxyCouldNotReach;
        m_downloadAnswered = (Inet1.lastHttpStatus() > 0 && !hostRefused) || Inet1.lastRedirectCount() > 0;
        QString why;
        if (whole)
            m_downloadWritten = page.commit(&why);
        else
            page.abandon();
        if (m_downloadWritten && keep)
            m_keptFile = FileName;
        if (m_downloadWritten)
            ++m_written;
        if (page.failed()) {
            noteUnwritten(FileName, why.isEmpty() ? page.failure() : why, requestHadPage());
        } else if (!whole && outcome != UrlFetch::Outcome::Cancelled) {
            if (!redirectSkipped.isEmpty())
                noteSkipped(redirectSkipped, tag);
            else
                fetchFailed(url, address, tag);
            leftAsItWas(hostPort(url.host().toLower(), portOf(url)));
        }
    } else if (admitted == SocketOutcome::Skipped) {
        noteSkipped(address, tag);
        leftAsItWas(hostPort(url.host().toLower(), portOf(url)));
    }
    m_request = std::move(outer);
    QCoreApplication::processEvents();
}

void Transports::fetchFailed(const QUrl& url, const QString& address, const QString& tag)
{
    // The failure belongs to the server that gave it: after a redirect, its target, not
    // the site that sent the fetch there; and a proxy's failure is the proxy's.
    const QUrl at = Inet1.lastUrl();
    const bool redirected = hostKey(at.host(), portOf(at)) != hostKey(url.host(), portOf(url));
    const UrlFetch::Outcome outcome = Inet1.lastOutcome();
    QString why = Inet1.lastErrorText();
    if (why.isEmpty())
        why = outcome == UrlFetch::Outcome::Busy ? QStringLiteral("Another page was being fetched")
                                                 : QStringLiteral("The fetch failed");
    const QString proxy = Inet1.lastProxy();
    if (Inet1.lastFailureAtProxy()) {
        proxyFailed(proxy, {Inet1.lastHostErrorNumber(), why}, HttpReply::ShownAddress(at), tag);
    } else if (outcome == UrlFetch::Outcome::ProxyRefused) {
        proxyRefused(proxy, at, why, tag);
    } else if (outcome == UrlFetch::Outcome::ProxyCouldNotReach) {
        proxyCouldNotReach(proxy, at, why, tag);
    } else if (Inet1.lastHostErrorNumber() != 0) {
        hostFailed(at.host(), portOf(at), {Inet1.lastHostErrorNumber(), why}, address, tag,
                   redirected ? hostPort(url.host(), portOf(url)) : QString(), proxy);
    } else if (outcome == UrlFetch::Outcome::TooManyRedirects || outcome == UrlFetch::Outcome::RedirectToHttp) {
        redirectRefused(url.host(), portOf(url), address, why, tag);
    } else {
        RefusedReply reply = refusedReply(Inet1.lastFault(), Inet1.lastHttpStatus(), Inet1.lastRetryAfter(), why);
        if (redirected)
            reply.why += QStringLiteral(" (at ") + HttpReply::ShownAddress(at) + u')';
        replyRefused(at.host(), portOf(at), address, reply.why, tag, reply.shutOut, proxy);
    }
}

void Transports::WinsockWait()
{
    if (Winsock1.State() == Socket::sckClosed)
        return;
    if (Winsock1.State() == Socket::sckError) {
        // The error has been reported; a socket in error never closes by itself.
        abandonSocket(SocketOutcome::Error);
        return;
    }
    // The wait sleeps in the event loop until the socket settles (closed after its
    // reply, an error, a stop) or the time limit passes; nothing polls.
    const quint64 generation = m_cancelGeneration;
    bool timedOut = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(this, &Transports::socketSettled, &loop, &QEventLoop::quit);
    // A silence limit: the connection and every piece of the reply start it again, so
    // a long page that keeps coming is judged by its pace alone.
    const auto again = [&] { limit.start(m_waitLimitMs); };
    connect(&Winsock1, &Socket::Connected, &limit, again);
    connect(&Winsock1, &Socket::DataArrival, &limit, again);
    limit.start(m_waitLimitMs);
    auto pending = [&] {
        const int state = Winsock1.State();
        return state != Socket::sckClosed && state != Socket::sckError && generation == m_cancelGeneration && !timedOut;
    };
    // Once the program has been told to end, no event loop runs any more: exec()
    // returns at once, so the request is given up as stopped instead of spinning.
    bool ending = false;
    while (pending() && !ending)
        ending = loop.exec() < 0;

    const int state = Winsock1.State();
    if (state == Socket::sckClosed)
        return;
    if (state == Socket::sckError)
        abandonSocket(SocketOutcome::Error);
    else if (ending || generation != m_cancelGeneration)
        abandonSocket(SocketOutcome::Stopped);
    else
        abandonSocket(SocketOutcome::TimedOut);
}

Transports::SocketOutcome Transports::SocketFetch(const QString& file, const SiteEndpoint& site,
                                                  const QString& pathAndQuery, const QString& status)
{
    WinsockWait();
    m_keptFile.clear();
    CurFile = file;
    CurURL = site.address(pathAndQuery);
    m_port.setCaption(status);
    PassScope pass(*this);
    const QString tag = QStringLiteral("Transports_SocketFetch");
    m_lastTag = tag;
    beginRequest(file);
    m_lastFailureKey.clear();
    m_socketOutcome = admit(site.host, site.port);
    if (m_socketOutcome == SocketOutcome::Skipped) {
        noteSkipped(CurURL, tag);
        leftAsItWas(hostPort(site.host.toLower(), site.port));
    }
    if (m_socketOutcome != SocketOutcome::None)
        return m_socketOutcome;
    Winsock1.setRemoteHost(site.host);
    Winsock1.setRemotePort(site.port);
    m_socketError = HostFailure();
    if (!Winsock1.Connect()) {
        m_socketOutcome = SocketOutcome::NotStarted;
        return m_socketOutcome;
    }
    WinsockWait();
    switch (m_socketOutcome) {
    case SocketOutcome::Written:
    case SocketOutcome::Stopped:
    case SocketOutcome::WriteFailed:  // said at the pass's end
    case SocketOutcome::None:
    case SocketOutcome::NotSet:
    case SocketOutcome::Skipped:
    case SocketOutcome::NotStarted: return m_socketOutcome;
    case SocketOutcome::Error:
        hostFailed(site.host, site.port,
                   m_socketError.description.isEmpty()
                       ? HostFailure{Socket::sckUnknownError, QStringLiteral("Socket error")}
                       : m_socketError,
                   CurURL, tag);
        break;
    case SocketOutcome::TimedOut:
        hostFailed(site.host, site.port, {Socket::sckTimedout, QStringLiteral("The request timed out")}, CurURL, tag);
        break;
    case SocketOutcome::TooSlow:
        hostFailed(site.host, site.port, {Socket::sckTimedout, m_tooSlowText}, CurURL, tag);
        break;
    case SocketOutcome::Empty:
    case SocketOutcome::NotHttp:
    case SocketOutcome::Truncated:
    case SocketOutcome::BrokenChunks:
    case SocketOutcome::ErrorStatus:
    case SocketOutcome::TooLarge:
    case SocketOutcome::Malformed:
    case SocketOutcome::Encoded: {
        const RefusedReply reply =
            refusedReply(socketReplyFault(), m_pageReader.status(), m_pageReader.retryAfter(), socketFault());
        replyRefused(site.host, site.port, CurURL, reply.why, tag, reply.shutOut);
        break;
    }
    }
    leftAsItWas(hostPort(site.host.toLower(), site.port));
    return m_socketOutcome;
}

HttpReply::Fault Transports::socketReplyFault() const
{
    if (m_socketOutcome == SocketOutcome::TooLarge && m_pageReader.failed() != HttpReply::Fault::HeadTooLarge)
        return HttpReply::Fault::None;  // a body over the size cap: the reply itself was in order
    const HttpReply::Fault failed = m_pageReader.failed();
    return failed != HttpReply::Fault::None ? failed : HttpReply::Judge(m_pageReader.facts());
}

QString Transports::socketFault() const
{
    using HttpReply::Fault;
    const Fault fault = socketReplyFault();
    if (fault == Fault::None)
        return QStringLiteral("The reply is too large");
    // The socket follows no redirect: it says where the page has gone.
    const int status = m_pageReader.status();
    if (fault == Fault::ErrorStatus && status >= 300 && status < 400 && !m_pageReader.location().isEmpty()) {
        const QUrl target = HttpReply::RedirectTarget(QUrl(CurURL), m_pageReader.location().trimmed());
        return QStringLiteral("The page has moved to ") + HttpReply::ShownTarget(target, m_pageReader.location()) +
               QStringLiteral(" (\"") + m_pageReader.statusLine() + QStringLiteral("\")");
    }
    return m_pageReader.whyNotPage(fault);
}

void Transports::Winsock1_Connect()
{
    m_port.runState().SockBusy = true;
    // Empty, but keep the memory of an ordinary page for the next reply.
    if (PageBuffer.capacity() > 4 * 1024 * 1024)
        PageBuffer.clear();
    else
        PageBuffer.truncate(0);
    m_pageReader = HttpReply::Reader();
    m_socketSpeed.stop();
    Winsock1.SendData(HttpReply::SocketRequest(toCp1252(CurURL)));
}

void Transports::Winsock1_DataArrival(qint64 /*bytesTotal*/)
{
    QByteArray chunk;
    Winsock1.GetData(chunk);
    if (PageBuffer.size() + chunk.size() > m_maxReplyBytes) {
        // No page we read comes near this; a reply that does is not kept.
        abandonSocket(SocketOutcome::TooLarge);
        return;
    }
    // The pace is judged from the reply's first byte on.
    if (!m_socketSpeed.isActive())
        m_socketSpeed.start();
    m_socketSpeed.received(chunk.size());
    PageBuffer += chunk;
    // The reply is read as it comes: a head over the cap, a length that cannot be
    // read, a compressed page or a chunked body out of chunk form ends the request at
    // once; a body that has reached its end is the page, whatever may follow.
    if (!m_pageReader.feed(chunk))
        abandonSocket(outcomeOf(m_pageReader.failed()));
    else if (m_pageReader.complete())
        finishReply();
}

void Transports::Winsock1_Close()
{
    finishReply();
}

void Transports::finishReply()
{
    // Only a whole page is written (nothing at all, an error page, a reply cut short
    // is a failed request), so the page from the last good download stays. The file
    // holds the reply from its status line to its end: interim replies before it and
    // bytes past its Content-Length are not the page's.
    SocketOutcome outcome = outcomeOf(HttpReply::Judge(m_pageReader.facts()));
    QString why;
    if (outcome == SocketOutcome::Written) {
        PageBuffer.truncate(m_pageReader.replyEnd());
        PageBuffer.remove(0, m_pageReader.replyStart());
        if (!WriteCacheFile(CurFile, PageBuffer, QByteArrayLiteral("\r\n"), &why)) {
            outcome = SocketOutcome::WriteFailed;
            noteUnwritten(CurFile, why, FileExists(CurFile));
        } else {
            ++m_written;
        }
    }
    m_socketSpeed.stop();
    m_port.runState().SockBusy = false;
    Winsock1.Close();
    settle(outcome);
}

void Transports::Winsock1_Error(int number, const QString& description)
{
    // SocketFetch shows it once the wait is over (once per host and pass).
    m_socketError = {number, description};
    // Close the socket so the waiting downloader goes on; nothing is written.
    abandonSocket(SocketOutcome::Error);
}

void Transports::CancelTransports()
{
    Inet1.setRequestTimeout(1);
    if (Inet1.StillExecuting()) {
        Inet1.Cancel();
        m_port.setStatusText(QStringLiteral("Please Wait.."));
        QCoreApplication::processEvents();
    }
    Inet1.setRequestTimeout(1);
    ++m_cancelGeneration;
    // Also a socket that is still connecting is closed, so that no wait outlives a stop.
    if (m_port.runState().SockBusy || Winsock1.State() != Socket::sckClosed)
        abandonSocket(SocketOutcome::Stopped);
}

void Transports::settle(SocketOutcome outcome)
{
    m_socketOutcome = outcome;
    emit socketSettled();
}

void Transports::abandonSocket(SocketOutcome outcome)
{
    m_socketSpeed.stop();
    Winsock1.Close();
    m_port.runState().SockBusy = false;
    settle(outcome);
}

// ---------------------------------------------------------------------------
// Passes: placeholder sites and failed hosts.

QString Transports::FailureBoxKey()
{
    return QStringLiteral("Transports_Failures");
}

void Transports::beginPass()
{
    if (m_passDepth++ == 0) {
        m_failedHosts.clear();
        m_told.clear();
        m_toldOrder.clear();
        m_logged.clear();
        m_loggedOrder.clear();
        m_lastFailureKey.clear();
        m_unsetSites.clear();
        m_unwritten = 0;
        m_unwrittenKept = 0;
        m_unwrittenWhy.clear();
        m_passNotes.clear();
        m_kept = 0;
        m_missing = 0;
        m_keptHosts.clear();
        m_written = 0;
    }
}

QString Transports::endPass()
{
    if (m_passDepth == 0 || --m_passDepth > 0)
        return QString();
    m_failedHosts.clear();
    QStringList said;
    // How many pages this pass left as they were, and whose, first (a narrow panel cuts
    // the end of its text): a site that has moved must not go on showing yesterday's
    // figures without a word. A request that found no page before it kept nothing.
    const QString whose = hostsText(std::exchange(m_keptHosts, {}));
    if (const QString stayed = stayedText(std::exchange(m_kept, 0), std::exchange(m_missing, 0), CountsFor::Status);
        !stayed.isEmpty())
        said << stayed + QStringLiteral(" (") + whose + u')';
    // What went wrong stays in the status panel after the run has emptied it: the first
    // failure of the pass, and how many more there were.
    if (!m_toldOrder.isEmpty()) {
        const Told& told = m_told[m_toldOrder.first()];
        const QString first = told.stays && told.kept > 0 ? told.text + pagesStay() : told.text;
        said << (m_toldOrder.size() == 1 ? first
                                         : first + QStringLiteral(" (and %1 more)").arg(m_toldOrder.size() - 1));
    }
    if (!m_unsetSites.isEmpty())
        said << Sites::NotSetText(std::exchange(m_unsetSites, {}));
    // A page the disk refused leaves the one before in place; the user is told once
    // a pass how many, and why the first was refused.
    if (m_unwritten > 0)
        said << QStringLiteral("Pages not saved: %1 (%2)").arg(QString::number(m_unwritten), m_unwrittenWhy) +
                    (m_unwrittenKept > 0 ? pagesStay() : QString());
    m_unwritten = 0;
    m_unwrittenKept = 0;
    m_unwrittenWhy.clear();
    said << std::exchange(m_passNotes, {});
    const QString text = said.join(QStringLiteral("; "));
    if (!text.isEmpty())
        m_port.setStatusText(text);
    showFailures();
    // Last: writing the log lets events run, and a pass begun among them starts afresh.
    writeLog();
    return text;
}

void Transports::writeLog()
{
    // One line for each failure, however many requests met it or were not sent for it.
    // The lines are taken out first: writing one lets events run, and a pass begun among
    // them starts its own.
    const QStringList order = std::exchange(m_loggedOrder, {});
    const QHash<QString, Logged> logged = std::exchange(m_logged, {});
    for (const QString& key : order) {
        const Logged& l = logged[key];
        QString requests = l.first;
        if (l.count > 1)
            requests = QStringLiteral("%1 requests (the first: %2)").arg(QString::number(l.count), l.first);
        else if (l.skipped)
            requests = QStringLiteral("1 request (") + l.first + u')';
        LogError(l.verb + requests + l.why, float(l.number), QStringLiteral("Tradewright"), l.tag, false);
    }
}

void Transports::logOnce(const QString& key, const QString& address, const QString& tag, const Logged& line)
{
    auto logged = m_logged.find(key);
    if (logged == m_logged.end()) {
        logged = m_logged.insert(key, line);
        logged->first = address;
        logged->tag = tag;
        m_loggedOrder << key;
    }
    ++logged->count;
}

void Transports::logFailure(const QString& verb, const QString& key, const QString& address, const QString& why,
                            int number, const QString& tag)
{
    PassScope pass(*this);
    logOnce(verb + key + u'\n' + tag + u'\n' + withoutAddresses(why), address, tag,
            {false, verb, QStringLiteral(": ") + why, number});
}

void Transports::showFailures()
{
    const QStringList order = std::exchange(m_toldOrder, {});
    const QHash<QString, Told> told = std::exchange(m_told, {});
    if (order.isEmpty()) {
        // A pass that fetched its pages and met no failure: a box still open from an
        // earlier one no longer says how the last update went.
        if (m_written > 0)
            Dialogs::CloseNotice(FailureBoxKey());
        return;
    }
    // A long list is cut: the box stays on the screen.
    constexpr qsizetype kShown = 10;
    QStringList lines;
    lines << (order.size() == 1 ? QStringLiteral("This host failed in this update:")
                                : QStringLiteral("These hosts failed in this update:"));
    for (qsizetype i = 0; i < qMin(order.size(), kShown); ++i) {
        const Told& t = told[order[i]];
        const QString counts = stayedText(t.kept, t.missing, CountsFor::Box);
        lines << (counts.isEmpty() ? t.line : t.line + QStringLiteral(" - ") + counts);
    }
    if (order.size() > kShown)
        lines << (order.size() == kShown + 1 ? QStringLiteral("and 1 more host")
                                             : QStringLiteral("and %1 more hosts").arg(order.size() - kShown));
    // The pass does not wait for it: a box still open from an earlier pass shows this one's.
    Dialogs::Notice(FailureBoxKey(), lines.join(u'\n'));
}

void Transports::beginRequest(const QString& file, bool scratch, bool figuresStay)
{
    m_request = {file, scratch, figuresStay, std::nullopt};
}

bool Transports::requestHadPage()
{
    if (!m_request.hadPage)
        m_request.hadPage = m_request.figuresStay || (!m_request.scratch && FileExists(m_request.file));
    return *m_request.hadPage;
}

void Transports::leftAsItWas(const QString& whose)
{
    PassScope pass(*this);
    const bool hadPage = requestHadPage();
    ++(hadPage ? m_kept : m_missing);
    const QString& who = m_lastFailure.whose.isEmpty() || m_lastFailureKey.isEmpty() ? whose : m_lastFailure.whose;
    if (!m_keptHosts.contains(who))
        m_keptHosts << who;
    if (m_lastFailureKey.isEmpty())
        return;
    auto told = m_told.find(m_lastFailure.told);
    if (told != m_told.end())
        ++(hadPage ? told->kept : told->missing);
}

void Transports::noteSkipped(const QString& address, const QString& tag)
{
    const HostFailure& failure = m_lastFailure;
    logOnce(QStringLiteral("Skipped ") + m_lastFailureKey, address, tag,
            {true, QStringLiteral("Skipped "),
             QStringLiteral(": ") + failure.subject + QStringLiteral(" failed earlier in this update (") +
                 failure.description + u')',
             failure.number});
}

void Transports::notAsked(const QString& host, int port, const QString& file, const QString& address)
{
    PassScope pass(*this);
    // The walk ends on the failure of the request before: these count with what it skipped.
    if (m_lastFailureKey.isEmpty())
        failed(hostKey(host, port),
               {0, QStringLiteral("It gave no reply"), QStringLiteral("the site ") + hostPort(host, port)}, false);
    beginRequest(file);
    noteSkipped(address, m_lastTag);
    leftAsItWas(hostPort(host.toLower(), port));
}

void Transports::notePass(const QString& text)
{
    PassScope pass(*this);
    m_passNotes << text;
}

void Transports::noteUnwritten(const QString& file, const QString& why, bool hadPage)
{
    qCWarning(lcTransports) << "page not written:" << file << why;
    PassScope pass(*this);
    if (m_unwritten++ == 0)
        m_unwrittenWhy = why;
    if (hadPage)
        ++m_unwrittenKept;
}

bool Transports::siteIsSet(Site site)
{
    if (Sites::IsSet(site))
        return true;
    PassScope pass(*this);
    noteUnset(site);
    return false;
}

void Transports::noteUnset(Site site)
{
    if (!m_unsetSites.contains(site))
        m_unsetSites << site;
}

Transports::SocketOutcome Transports::admit(const QString& host, int port, const QUrl* fetched)
{
    // A run asks one host page after page: whether it is a placeholder is worked out
    // once for it.
    if (host != m_lastHost) {
        m_lastHost = host;
        m_lastHostPlaceholder = Sites::PlaceholderSite(host);
    }
    if (m_lastHostPlaceholder) {
        noteUnset(*m_lastHostPlaceholder);
        return SocketOutcome::NotSet;
    }
    if (m_failedHosts.isEmpty())
        return SocketOutcome::None;
    auto failed = m_failedHosts.constFind(hostKey(host, port));
    // Through a proxy: the proxy that could not be reached, or that refused this host.
    if (const QString proxy = fetched ? proxyKey(Inet1.proxyFor(*fetched)) : QString(); !proxy.isEmpty()) {
        auto atProxy = m_failedHosts.constFind(proxy);
        if (atProxy == m_failedHosts.cend())
            atProxy = m_failedHosts.constFind(proxy + u'>' + hostKey(host, port));
        if (atProxy == m_failedHosts.cend())
            atProxy = m_failedHosts.constFind(proxy + u'>' + addressKey(*fetched));
        if (atProxy != m_failedHosts.cend())
            failed = atProxy;
    }
    if (failed == m_failedHosts.cend())
        return SocketOutcome::None;
    m_lastFailureKey = failed.key();
    m_lastFailure = *failed;
    return SocketOutcome::Skipped;
}

void Transports::failed(const QString& key, const HostFailure& failure, bool shutOut)
{
    if (shutOut && !m_failedHosts.contains(key))
        m_failedHosts.insert(key, failure);
    m_lastFailureKey = key;
    m_lastFailure = failure;
}

namespace {

// The line of the box for the host (or proxy) at, "host:port": why names it already, or
// who ("the proxy host:port"; at itself when "") is put before it.
QString boxLine(const QString& at, const QString& why, const QString& who = QString())
{
    return why.contains(at) ? why : (who.isEmpty() ? at : who) + QStringLiteral(": ") + why;
}

// The log's words for a request whose page is not kept: a reply that is no whole page,
// or no reply at all.
QString notKept()
{
    return QStringLiteral("Not kept: ");
}

QString notFetched()
{
    return QStringLiteral("Not fetched: ");
}

// Who failed, for the log's skip line: the site, or the site as the proxy reached it.
QString siteSubject(const QString& site, const QString& proxy)
{
    return QStringLiteral("the site ") + site +
           (proxy.isEmpty() ? QString() : QStringLiteral(", reached through the proxy ") + proxy + u',');
}

}  // namespace

void Transports::hostFailed(const QString& host, int port, const HostFailure& failure, const QString& address,
                            const QString& tag, const QString& via, const QString& proxy)
{
    const QString at = hostPort(host, port);
    const QString key = hostKey(host, port);
    logFailure(notFetched(), key, address,
               failure.description + (via.isEmpty() ? QString() : QStringLiteral(" (at ") + at + u')'), failure.number,
               tag);
    failed(key, {failure.number, failure.description, siteSubject(at, proxy), QString(), key}, true);
    // The host and port are named (a redirect's target with the site that sent us
    // there): the user may have several sites, and a proxy, to look at.
    const QString redirectedBy =
        via.isEmpty() ? QString() : QStringLiteral(" (where ") + via + QStringLiteral(" redirected)");
    QString text = QStringLiteral("Error ") + failure.description;
    if (!via.isEmpty())
        text += QStringLiteral(" (") + at + QStringLiteral(", where ") + via + QStringLiteral(" redirected)");
    else if (!failure.description.contains(at))
        text += QStringLiteral(" (") + at + u')';
    tellOnce(key, text, boxLine(at, failure.description) + redirectedBy);
}

void Transports::proxyFailed(const QString& proxy, const HostFailure& failure, const QString& address,
                             const QString& tag)
{
    const QString key = proxyKey(proxy);
    logFailure(notFetched(), key, address, failure.description, failure.number, tag);
    const QString who = QStringLiteral("the proxy ") + proxy;
    failed(key, {failure.number, failure.description, who, who, key}, true);
    const QString asked = QStringLiteral(" (asked for ") + address + u')';
    tellOnce(key, QStringLiteral("Error ") + failure.description + asked,
             boxLine(proxy, failure.description, who) + asked);
}

void Transports::proxyRefused(const QString& proxy, const QUrl& at, const QString& why, const QString& tag)
{
    const QString address = HttpReply::ShownAddress(at);
    logFailure(notFetched(), proxyKey(proxy), address, why, 0, tag);
    // A refused tunnel shuts out its host; a refused address that address alone, as
    // the proxy may serve the site's other pages.
    const QString key = proxyKey(proxy) + u'>' + (isTunnel(at) ? hostKey(at.host(), portOf(at)) : addressKey(at));
    const QString who = QStringLiteral("the proxy ") + proxy;
    failed(key, {0, why, who, who, proxyKey(proxy)}, true);
    const QString asked = why.contains(address) ? QString() : QStringLiteral(" (asked for ") + address + u')';
    tellOnce(proxyKey(proxy), QStringLiteral("Error ") + why + asked, boxLine(proxy, why, who) + asked);
}

void Transports::proxyCouldNotReach(const QString& proxy, const QUrl& at, const QString& why, const QString& tag)
{
    const QString address = HttpReply::ShownAddress(at);
    // The site is down as the proxy sees it: its later pages are not asked through it.
    const QString key = proxyKey(proxy) + u'>' + hostKey(at.host(), portOf(at));
    logFailure(notFetched(), key, address, why, 0, tag);
    const QString site = hostPort(at.host(), portOf(at));
    failed(key, {0, why, siteSubject(site, proxy), QString(), key}, true);
    const QString asked = QStringLiteral(" (asked for ") + address + u')';
    tellOnce(key, QStringLiteral("Error ") + why + asked, boxLine(site, why) + asked);
}

void Transports::redirectRefused(const QString& host, int port, const QString& address, const QString& why,
                                 const QString& tag)
{
    const QString key = hostKey(host, port);
    logFailure(notKept(), key, address, why, 0, tag);
    const QString at = hostPort(host, port);
    failed(key, {0, why, siteSubject(at, QString()), QString(), key}, false);
    tellOnce(key, QStringLiteral("Error ") + why, boxLine(at, why), true);
}

void Transports::replyRefused(const QString& host, int port, const QString& address, const QString& why,
                              const QString& tag, bool shutOut, const QString& proxy)
{
    const QString key = hostKey(host, port);
    // A reply cut short or not a page at all keeps the old page; the error log says which
    // address and why, so a page that stops changing has its reason written down.
    logFailure(notKept(), key, address, why, 0, tag);
    const QString at = hostPort(host, port);
    failed(key, {0, why, siteSubject(at, proxy), QString(), key}, shutOut);
    tellOnce(key, QStringLiteral("Error ") + why + QStringLiteral(", from ") + at, boxLine(at, why), true);
}

void Transports::tellOnce(const QString& key, const QString& text, const QString& line, bool stays)
{
    if (m_told.contains(key))
        return;
    m_told.insert(key, {text, line, stays});
    m_toldOrder << key;
    // Said as it comes; the box that lists them waits for the pass's end.
    m_port.setStatusText(stays && requestHadPage() ? text + pagesStay() : text);
}
