#pragma once

// The news server of the overview and listing tests, on 127.0.0.1: one group of
// scripted articles, walked one by one or listed from its overview.

#include "ScriptedLineServer.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace test {

// One article of the scripted group.
struct PostedArticle
{
    QByteArray subject, from, date;
    QByteArray lines;  // the Lines header ("" for none); the overview counts 12 then
};

// A news server holding one group, tw.test, of the given articles (by number), with a
// current article as RFC 3977 has it. overview and xover: which commands it knows.
class OverviewGroupServer : public ScriptedLineServer
{
public:
    using Pieces = ScriptedLineServer::Pieces;

    QMap<qint64, PostedArticle> articles;
    qint64 first = 1, last = 0;
    bool overview = true, xover = true;
    // Extra lines put into every overview reply, before its end.
    QByteArray overviewExtra;
    // A reply given instead of the overview (a refusal) from the piece refuseFrom on
    // (counted from 1).
    QByteArray overviewRefusal;
    int refuseFrom = 1;
    int overviews = 0;
    // When set, how a whole overview reply goes out (cut into pieces, cut short).
    std::function<Pieces(const QByteArray& reply)> overviewPieces;

    OverviewGroupServer()
    {
        greeting = {"200 scripted news ready\r\n"};
        answer = [this](const QString& line) { return reply(line); };
    }

    static QByteArray messageId(qint64 n) { return "<a" + QByteArray::number(n) + "@tw.test>"; }

    QByteArray header(qint64 n) const
    {
        const PostedArticle& a = articles[n];
        return "Path: tw.test!not-for-mail\r\nFrom: " + a.from + "\r\nNewsgroups: tw.test\r\nSubject: " + a.subject +
               "\r\nDate: " + a.date + "\r\nMessage-ID: " + messageId(n) + "\r\n" +
               (a.lines.isEmpty() ? QByteArray() : "Lines: " + a.lines + "\r\n");
    }

    QByteArray overviewLine(qint64 n) const
    {
        const PostedArticle& a = articles[n];
        return QByteArray::number(n) + '\t' + a.subject + '\t' + a.from + '\t' + a.date + '\t' + messageId(n) +
               "\t\t1234\t" + (a.lines.isEmpty() ? QByteArray("12") : a.lines) +
               "\tXref: tw.test tw.test:" + QByteArray::number(n) + "\r\n";
    }

    Pieces reply(const QString& line)
    {
        const QStringList words = line.split(u' ');
        const QString command = words.value(0).toUpper();
        if (command == "MODE")
            return {"201 reader\r\n"};
        if (command == "GROUP") {
            current = articles.isEmpty() ? 0 : articles.firstKey();
            return {"211 " + QByteArray::number(articles.size()) + ' ' + QByteArray::number(first) + ' ' +
                    QByteArray::number(last) + " tw.test\r\n"};
        }
        if (command == "STAT" && words.size() > 1) {
            const qint64 n = words[1].toLongLong();
            if (!articles.contains(n))
                return {"423 No such article number " + words[1].toLatin1() + "\r\n"};
            current = n;
            return {"223 " + QByteArray::number(n) + ' ' + messageId(n) + " status\r\n"};
        }
        if (command == "NEXT") {
            const auto next = articles.upperBound(current);
            if (next == articles.end())
                return {"421 No next article to retrieve\r\n"};
            current = next.key();
            return {"223 " + QByteArray::number(current) + ' ' + messageId(current) + " status\r\n"};
        }
        if (command == "HEAD")
            return {"221 " + QByteArray::number(current) + ' ' + messageId(current) + " head\r\n" + header(current) +
                    ".\r\n"};
        if ((command == "OVER" && overview) || (command == "XOVER" && xover)) {
            if (++overviews >= refuseFrom && !overviewRefusal.isEmpty())
                return {overviewRefusal};
            const QStringList range = words.value(1).split(u'-');
            const qint64 from = range.value(0).toLongLong(), to = range.value(1).toLongLong();
            QByteArray block;
            for (auto it = articles.lowerBound(from); it != articles.end() && it.key() <= to; ++it)
                block += overviewLine(it.key());
            if (block.isEmpty() && overviewExtra.isEmpty())
                return {"423 No articles in that range\r\n"};
            const QByteArray reply = "224 Overview information follows\r\n" + block + overviewExtra + ".\r\n";
            return overviewPieces ? overviewPieces(reply) : Pieces{reply};
        }
        if (command == "BODY" || command == "ARTICLE") {
            const qint64 n = words.value(1).toLongLong();
            if (!articles.contains(n))
                return {"423 No such article number\r\n"};
            const QByteArray text = "body of " + QByteArray::number(n) + "\r\n.\r\n";
            if (command == "BODY")
                return {"222 " + QByteArray::number(n) + ' ' + messageId(n) + " body\r\n" + text};
            return {"220 " + QByteArray::number(n) + ' ' + messageId(n) + " article\r\n" + header(n) + "\r\n" + text};
        }
        return {"500 What?\r\n"};
    }

    // Numbers first..last, some cancelled.
    void fill(qint64 from, qint64 to, const QList<qint64>& cancelled = {})
    {
        first = from;
        last = to;
        for (qint64 n = from; n <= to; ++n)
            if (!cancelled.contains(n))
                articles.insert(n, {"=?UTF-8?Q?Z=C3=BCrich?= report " + QByteArray::number(n), "Ann <ann@tw.test>",
                                    "Sat, 12 Dec 2026 11:01:52 -0000", "12"});
    }

private:
    qint64 current = 0;
};

}  // namespace test
