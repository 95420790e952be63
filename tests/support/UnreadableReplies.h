#pragma once

#include "platform/HttpReply.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace test {

// Replies no page may be taken from: a stub that the server's close ends, under a
// Content-Length the reader cannot trust, or sent compressed without being asked.
// Each comes with the fault and the words the reader gives for it.
struct UnreadableReply
{
    const char* name;
    QByteArray raw;
    HttpReply::Fault fault;
    QString why;
};

inline const QByteArray& replyStub()
{
    static const QByteArray stub = "<html>cut short</html>\n";
    return stub;
}

inline const QList<UnreadableReply>& unreadableReplies()
{
    using F = HttpReply::Fault;
    static const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    static const QList<UnreadableReply> replies{
        {"length 1e5", ok + "Content-Length: 1e5\r\n\r\n" + replyStub(), F::Malformed,
         "The reply's Content-Length is not one plain number (1e5)"},
        {"length as a list", ok + "Content-Length: 100000, 100000\r\n\r\n" + replyStub(), F::Malformed,
         "The reply's Content-Length is not one plain number (100000, 100000)"},
        {"length of 23 digits", ok + "Content-Length: 12345678901234567890123\r\n\r\n" + replyStub(), F::Malformed,
         "The reply's Content-Length is not one plain number (12345678901234567890123)"},
        {"two lengths that differ", ok + "Content-Length: 100000\r\nContent-Length: 23\r\n\r\n" + replyStub(),
         F::Malformed, "The reply has two different Content-Lengths (100000 and 23)"},
        {"gzip not asked for", ok + "Content-Encoding: gzip\r\nContent-Length: 23\r\n\r\n" + replyStub(), F::Encoded,
         "The reply's body is compressed (gzip), which was not asked for"},
    };
    return replies;
}

}  // namespace test
