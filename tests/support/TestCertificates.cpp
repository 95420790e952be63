/*
 * Makes the TLS material for the https tests once per program. Maker writes the openssl settings
 * into its temporary folder, runs the openssl command for each key, request and signature with
 * that folder as working directory, then reads the files back into the TestCertificates it fills.
 * The steps run in a fixed order: the authority is made before anything is signed with it, and
 * read before the server configurations put it into their chains. Every result is read into memory
 * before Maker, and with it the folder, goes away. On any failure `error` says why where a step
 * set it.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>

namespace test {

namespace {

// The openssl settings the certificates are made with: nothing is read from the
// system's own configuration.
const char* const kConfig = R"(
[req]
distinguished_name = dn
[dn]
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyAgreement
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,IP:127.0.0.1
[other]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyAgreement
extendedKeyUsage = serverAuth
subjectAltName = DNS:other.test
)";

class Maker
{
public:
    explicit Maker(TestCertificates& out) : m_out(out) {}

    bool run(const QStringList& arguments)
    {
        // Merged channels put openssl's error output into readAll(), so a failure message carries
        // it; closing the write channel keeps openssl from waiting on input. Start may take 10 s
        // and the run 30 s; a timeout counts as failure.
        QProcess openssl;
        openssl.setWorkingDirectory(m_dir.path());
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForStarted(10000)) {
            m_out.error = QStringLiteral("the openssl command cannot be started: ") + openssl.errorString();
            return false;
        }
        openssl.closeWriteChannel();
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            m_out.error = QStringLiteral("openssl ") + arguments.join(u' ') + QStringLiteral(" failed: ") +
                          QString::fromLocal8Bit(openssl.readAll());
            return false;
        }
        return true;
    }

    // A new key and a request for it (or, with a section, a self-signed certificate).
    bool request(const QString& name, const QString& subject, const QString& selfSignedSection = QString())
    {
        QStringList args{QStringLiteral("req"),
                         QStringLiteral("-new"),
                         QStringLiteral("-newkey"),
                         QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes"),
                         QStringLiteral("-config"),
                         QStringLiteral("openssl.cnf"),
                         QStringLiteral("-subj"),
                         subject,
                         QStringLiteral("-keyout"),
                         name + QStringLiteral(".key"),
                         QStringLiteral("-out")};
        // Without a section the request goes to name.csr for sign() to read. With one, -x509 makes
        // a self-signed certificate valid 2 days carrying that section's extensions: "authority"
        // for the test authority, "server" for the self-signed localhost one.
        if (selfSignedSection.isEmpty())
            return run(args << name + QStringLiteral(".csr"));
        return run(args << name + QStringLiteral(".crt") << QStringLiteral("-x509") << QStringLiteral("-days")
                        << QStringLiteral("2") << QStringLiteral("-extensions") << selfSignedSection);
    }

    // The request of name signed by the authority, valid for days (negative: expired).
    bool sign(const QString& name, const QString& section, int days, int serial)
    {
        // Reads name.csr and writes name.crt, taking the extensions of section from the same
        // openssl.cnf. The callers give each certificate from the authority its own serial (1, 2,
        // 3).
        return run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    name + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("authority.crt"),
                    QStringLiteral("-CAkey"), QStringLiteral("authority.key"), QStringLiteral("-set_serial"),
                    QString::number(serial), QStringLiteral("-days"), QString::number(days), QStringLiteral("-extfile"),
                    QStringLiteral("openssl.cnf"), QStringLiteral("-extensions"), section, QStringLiteral("-out"),
                    name + QStringLiteral(".crt")});
    }

    QByteArray read(const QString& file) const
    {
        QFile f(m_dir.filePath(file));
        // A file that cannot be opened gives an empty array, so the certificate or key built from
        // it is null and make() reports it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A server's configuration: the certificate of name, then the authority's.
    QSslConfiguration server(const QString& name, bool withAuthority) const
    {
        // Starts from the default configuration so only the certificate, chain, key and verify
        // mode differ; VerifyNone because the test server does not ask the client for a
        // certificate.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        const QSslCertificate certificate(read(name + QStringLiteral(".crt")));
        config.setLocalCertificate(certificate);
        if (withAuthority)
            config.setLocalCertificateChain({certificate, m_out.authority});
        config.setPrivateKey(QSslKey(read(name + QStringLiteral(".key")), QSsl::Ec));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        return config;
    }

    bool make()
    {
        if (!m_dir.isValid()) {
            m_out.error = QStringLiteral("no temporary folder");
            return false;
        }
        // Written first because every req and x509 call names openssl.cnf relative to the working
        // directory.
        QFile config(m_dir.filePath(QStringLiteral("openssl.cnf")));
        if (!config.open(QIODevice::WriteOnly) || config.write(kConfig) < 0)
            return false;
        config.close();
        // The || chain stops at the first failed step; run() has already set the error text for
        // it.
        if (!request(QStringLiteral("authority"), QStringLiteral("/CN=Tradewright Test Authority"),
                     QStringLiteral("authority")) ||
            !request(QStringLiteral("good"), QStringLiteral("/CN=localhost")) ||
            !sign(QStringLiteral("good"), QStringLiteral("server"), 2, 1) ||
            !request(QStringLiteral("expired"), QStringLiteral("/CN=localhost")) ||
            !sign(QStringLiteral("expired"), QStringLiteral("server"), -1, 2) ||
            !request(QStringLiteral("other"), QStringLiteral("/CN=other.test")) ||
            !sign(QStringLiteral("other"), QStringLiteral("other"), 2, 3) ||
            !request(QStringLiteral("self"), QStringLiteral("/CN=localhost"), QStringLiteral("server")))
            return false;
        m_out.authority = QSslCertificate(read(QStringLiteral("authority.crt")));
        m_out.good = server(QStringLiteral("good"), true);
        m_out.expired = server(QStringLiteral("expired"), true);
        m_out.wrongName = server(QStringLiteral("other"), true);
        m_out.selfSigned = server(QStringLiteral("self"), false);
        // Catches a file that was written but cannot be parsed, or a key that does not load as an
        // EC key.
        for (const QSslConfiguration* c : {&m_out.good, &m_out.expired, &m_out.wrongName, &m_out.selfSigned})
            if (c->localCertificate().isNull() || c->privateKey().isNull()) {
                m_out.error = QStringLiteral("a certificate or key made could not be read");
                return false;
            }
        // ok also needs the authority itself to have been read.
        return !m_out.authority.isNull();
    }

private:
    TestCertificates& m_out;
    QTemporaryDir m_dir;
};

}  // namespace

const TestCertificates& testCertificates()
{
    // The lambda runs on the first call only; later calls, from any test, get the same result,
    // including a failure and its error.
    static const TestCertificates made = [] {
        TestCertificates c;
        c.ok = Maker(c).make();
        return c;
    }();
    return made;
}

}  // namespace test
