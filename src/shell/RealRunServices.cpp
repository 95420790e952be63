/*
 * Adapts the run's quote-parsing and mail services to free functions. Each SheetQuoteParsing
 * method forwards to a global parser, and SmtpMailSending sends each message through a fresh
 * SmtpSender, mapping its result to a MailOutcome.
 */
#include "shell/RealRunServices.h"

#include "market/USIndices.h"
#include "services/SmtpSender.h"
#include "sheets/QuoteParsers.h"

// The :: qualifier is needed because an unqualified call would find this member itself and
// recurse.
void SheetQuoteParsing::LoadQuotesCsv()
{
    ::LoadQuotesCsv();
}

QString SheetQuoteParsing::ParseQuote(int row)
{
    return ::ParseQuote(row);
}

void SheetQuoteParsing::ParseRecentNews(const QString& symbol, const QString& pageFile, const QString& newsFile)
{
    ::ParseRecentNews(symbol, pageFile, newsFile);
}

QString SheetQuoteParsing::ParseFetchedQuote(int row, const QByteArray& page)
{
    return ::ParseQuotePage(row, page);
}

// The second argument is not used; only the fetched page is parsed.
void SheetQuoteParsing::ParseFetchedNews(const QString& symbol, const QString&, const QByteArray& page,
                                         const QString& newsFile)
{
    ::ParseRecentNewsPage(symbol, page, newsFile);
}

void SheetQuoteParsing::ParseUS()
{
    ::Parse_US();
}

MailOutcome SmtpMailSending::SendEmail(const QString& Server, const QString& From, const QString& FromEmail,
                                       const QString& ToName, const QString& ToEmail, const QString& Subject,
                                       const QString& Body)
{
    SmtpSender sender;
    const SmtpResult result = sender.SendEmail(Server, From, FromEmail, ToName, ToEmail, Subject, Body);
    return MailOutcome{result.ok, result.error};
}
