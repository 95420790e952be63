/*
 * Forwards the update run's parsing and mail requests to the program's free functions:
 * SheetQuoteParsing hands each call to the matching global parser, giving it its catalogue where
 * that parser takes one, and SmtpMailSending sends each mail through a sender made for that call
 * alone.
 */
#include "shell/RunServiceAdapters.h"

#include "market/USIndices.h"
#include "services/SmtpSender.h"
#include "sheets/QuoteParsers.h"

QList<int> SheetQuoteParsing::LoadQuotesCsv()
{
    return ::LoadQuotesCsv();
}

ParsedQuote SheetQuoteParsing::ParseQuote(int row)
{
    ParsedQuote parsed;
    // The parser returns the name and writes the quoted flag through the pointer, so both land in
    // the same ParsedQuote.
    parsed.name = ::ParseQuote(m_catalogue, row, &parsed.quoted);
    return parsed;
}

void SheetQuoteParsing::ParseRecentNews(const QString& symbol, const QString& pageFile, const QString& newsFile)
{
    ::ParseRecentNews(symbol, pageFile, newsFile);
}

ParsedQuote SheetQuoteParsing::ParseFetchedQuote(int row, const QByteArray& page)
{
    ParsedQuote parsed;
    parsed.name = ::ParseQuotePage(row, page, &parsed.quoted);
    return parsed;
}

void SheetQuoteParsing::ParseFetchedNews(const QString& symbol, const QString&, const QByteArray& page,
                                         const QString& newsFile)
{
    ::ParseRecentNewsPage(symbol, page, newsFile);
}

void SheetQuoteParsing::ParseUS()
{
    ::Parse_US(m_catalogue);
}

MailOutcome SmtpMailSending::SendEmail(const QString& Server, const QString& From, const QString& FromEmail,
                                       const QString& ToName, const QString& ToEmail, const QString& Subject,
                                       const QString& Body)
{
    SmtpSender sender;
    const SmtpResult result = sender.SendEmail(Server, From, FromEmail, ToName, ToEmail, Subject, Body);
    // Only the sender's ok flag and error text reach the run; the sender itself ends with this
    // call.
    return MailOutcome{result.ok, result.error};
}
