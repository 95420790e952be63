// The composition of a mail from what the user typed: the input, read as UTF-8 (or,
// when the first byte is odd, as the program's Windows-1252 text), is cut into a
// sender's name, a subject and a body. Whatever they hold, the header and the body
// are ASCII without control characters but TAB (and CR LF ending lines), no line
// passes 998 octets, no line of the Subject passes 78, a quoted-printable line passes
// 76, no body line is a lone "." (the end mark), the Subject reads back as typed, and
// the body decodes back to the typed text's UTF-8 with its line breaks as CR LF and
// one at its end (the one typed there, or one added).
//
// Seeds: tests/fixtures/services/*.txt

#include "FuzzSupport.h"

#include "services/MailMessage.h"

// The tests' own reader of mails, written apart from the composer.
#include "../tests/services/MailDecode.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

void checkLines(const QByteArray& text, qsizetype most, const char* what)
{
    for (const QByteArray& line : text.split('\n'))
        fuzz::check(line.size() <= most + 1, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const bool cp1252 = provider.ConsumeBool();
    const std::size_t nameLength = provider.ConsumeIntegralInRange<std::size_t>(0, 200);
    const std::size_t subjectLength = provider.ConsumeIntegralInRange<std::size_t>(0, 2000);
    const auto text = [cp1252](const std::string& bytes) {
        const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
        return cp1252 ? fromCp1252(raw) : QString::fromUtf8(raw);
    };
    // Header fields reach the composer without line breaks (the sender cleans them).
    QString name = text(provider.ConsumeBytesAsString(nameLength));
    QString subject = text(provider.ConsumeBytesAsString(subjectLength));
    for (QString* field : {&name, &subject})
        for (QChar& c : *field)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
                c = QLatin1Char(' ');
    const QString body = text(provider.ConsumeRemainingBytesAsString());

    const MailMessage::Fields fields{name,
                                     QStringLiteral("ann@example.org"),
                                     name,
                                     QStringLiteral("bob@example.org"),
                                     subject,
                                     body,
                                     QStringLiteral("Tue, 08 Dec 2026 07:16:42 -0600"),
                                     QStringLiteral("Mailer"),
                                     QStringLiteral("<1@example.org>")};
    const QByteArray header = MailMessage::Header(fields);
    const QByteArray wire = MailMessage::Body(body);
    for (const char c : header + wire)
        fuzz::check(uchar(c) < 0x80, "the mail is ASCII");
    checkLines(header, 998, "a header line passes 998 octets");
    for (const char c : header + wire)
        fuzz::check(uchar(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n', "a control character goes as it is");
    const qsizetype subjectAt = header.indexOf("\r\nSubject: ") + 2;
    const qsizetype subjectEnd = header.indexOf("\r\nMessage-ID: ", subjectAt);
    fuzz::check(subjectAt >= 2 && subjectEnd > subjectAt, "the Subject stands between To and Message-ID");
    checkLines(header.mid(subjectAt, subjectEnd - subjectAt), 78, "a Subject line passes 78 octets");
    const QString subjectRead = maildecode::decodeWords(maildecode::parse(header + "\r\n").field("Subject"));
    fuzz::check(subjectRead.trimmed() == subject.trimmed(), "the Subject reads back as typed");
    checkLines(wire, 998, "a body line passes 998 octets");
    fuzz::check(!wire.startsWith(".\r\n") && !wire.contains("\r\n.\r\n"), "a body line is the end mark");
    fuzz::check(header.endsWith("\r\n") && wire.endsWith("\r\n"), "the header and the body end with CR LF");

    QString lines = body;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!lines.endsWith(QLatin1Char('\n')))
        lines += QLatin1Char('\n');
    const QByteArray typed = lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
    if (MailMessage::IsPlainBody(body)) {
        fuzz::check(header.contains("Content-Transfer-Encoding: 7bit") || !header.contains("MIME-Version"),
                    "a plain body is sent as it stands");
        fuzz::check(MailMessage::StuffedLines(body).toLatin1() == wire, "a plain body is only stuffed");
    } else {
        fuzz::check(header.contains("Content-Transfer-Encoding: quoted-printable"), "the body says how it is encoded");
        checkLines(wire, 76, "a quoted-printable line passes 76");
        fuzz::check(maildecode::decodeQuotedPrintable(wire) == typed, "the body decodes to what was typed");
    }
    return 0;
}
