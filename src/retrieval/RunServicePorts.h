#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// What the update run and the price updates ask of the layers above this one, which
// it cannot include: the quote parsers of the data sheets and the mail sender of
// the services. UpdateRun takes both at construction; the program gives the real
// ones (shell/RunServiceAdapters), tests give recorders.

// What became of one mail: sent is true only when the server took the message.
struct MailOutcome
{
    bool sent = false;
    QString error;  // why not, in words the user can read; "" when sent
};

// What one stock's quote page gave its row. A name alone (as a parser of tests gives
// it) is a page with a quote.
struct ParsedQuote
{
    ParsedQuote(QString companyName = QString()) : name(std::move(companyName)) {}
    QString name;        // the company name of the row ("" when none)
    bool quoted = true;  // false: the page had no quote (a halted or unknown symbol), the row kept its figures
};

class QuoteParsing
{
public:
    virtual ~QuoteParsing() = default;
    // Reads AppPath\Cache\DataSheet\quotes_csv.txt into Stocks, line k into row k;
    // returns the rows whose line said the service has no quote (they kept their figures).
    virtual QList<int> LoadQuotesCsv() = 0;
    // Reads the quote page AppPath\Cache\DataSheet\YahooQuote.Sh into Stocks[row].
    virtual ParsedQuote ParseQuote(int row) = 0;
    // Appends the headlines of a stock's quote page to its news file.
    virtual void ParseRecentNews(const QString& symbol, const QString& pageFile, const QString& newsFile) = 0;
    // The same two for a page just fetched, given with the bytes written to its file
    // (so the parser need not read the file back); by default the file is read.
    virtual ParsedQuote ParseFetchedQuote(int row, const QByteArray& page)
    {
        Q_UNUSED(page);
        return ParseQuote(row);
    }
    virtual void ParseFetchedNews(const QString& symbol, const QString& pageFile, const QByteArray& page,
                                  const QString& newsFile)
    {
        Q_UNUSED(page);
        ParseRecentNews(symbol, pageFile, newsFile);
    }
    // Reads the US indices page AppPath\Cache\DataSheet\US.Sh into USIndexes and
    // saves them to US.dat.
    virtual void ParseUS() = 0;
};

class MailSending
{
public:
    virtual ~MailSending() = default;
    // Sends one mail and returns when the dialogue with the server is over.
    virtual MailOutcome SendEmail(const QString& Server, const QString& From, const QString& FromEmail,
                                  const QString& ToName, const QString& ToEmail, const QString& Subject,
                                  const QString& Body) = 0;
};
