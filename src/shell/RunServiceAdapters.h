#pragma once

#include "retrieval/RunServicePorts.h"

namespace pages {
class PageCatalogue;
}

// The program's answers to what the update run asks of the layers above it: the
// quote parsers of the data sheets and the mail sender of the services. The main
// window gives them to its UpdateRun.
class SheetQuoteParsing final : public QuoteParsing
{
public:
    // catalogue: the one whose quote and US pages the parsers read; it outlives them.
    explicit SheetQuoteParsing(const pages::PageCatalogue& catalogue) : m_catalogue(catalogue) {}

    QList<int> LoadQuotesCsv() override;
    ParsedQuote ParseQuote(int row) override;
    void ParseRecentNews(const QString& symbol, const QString& pageFile, const QString& newsFile) override;
    ParsedQuote ParseFetchedQuote(int row, const QByteArray& page) override;
    void ParseFetchedNews(const QString& symbol, const QString& pageFile, const QByteArray& page,
                          const QString& newsFile) override;
    void ParseUS() override;

private:
    const pages::PageCatalogue& m_catalogue;
};

class SmtpMailSending final : public MailSending
{
public:
    // A hidden sender of its own for each mail, gone when the dialogue is over.
    MailOutcome SendEmail(const QString& Server, const QString& From, const QString& FromEmail, const QString& ToName,
                          const QString& ToEmail, const QString& Subject, const QString& Body) override;
};
