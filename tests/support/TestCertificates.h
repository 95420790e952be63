#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <gtest/gtest.h>

namespace test {

// Certificates for the https tests, made once per test program with the openssl
// command in a temporary folder (nothing is kept on disk): a test authority; signed
// by it, a server certificate for localhost and 127.0.0.1, one that has expired and
// one for another name (other.test); and a self-signed one for localhost and
// 127.0.0.1. Each server certificate comes as a server's TLS configuration (the
// certificate and its key).
struct TestCertificates
{
    bool ok = false;
    QString error;  // why they could not be made
    QSslCertificate authority;
    QSslConfiguration good;
    QSslConfiguration expired;
    QSslConfiguration wrongName;
    QSslConfiguration selfSigned;
};

const TestCertificates& testCertificates();

}  // namespace test

// In a test: the certificates, or the test ends. Under CI=true a missing openssl
// command fails the test (scripts/setup installs it); elsewhere the test is skipped.
#define TW_NEED_CERTIFICATES()                                                                                         \
    do {                                                                                                               \
        if (!test::testCertificates().ok) {                                                                            \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                   \
                FAIL() << "no test certificates: " << test::testCertificates().error.toStdString();                    \
            GTEST_SKIP() << "no test certificates: " << test::testCertificates().error.toStdString();                  \
        }                                                                                                              \
    } while (false)
