#pragma once

// A news server for the news benchmarks, on 127.0.0.1 in threads of its own (its work is
// the same for every client and not counted as the program's), and a reader window
// connected to it.

#include "FirstExpose.h"
#include "LoopbackBench.h"
#include "WindowRoad.h"

#include "services/News.h"
#include "services/NntpSession.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace bench {

// Greets each connection with 200, answers MODE READER with 201 and QUIT with 205 (then
// hangs up), and every other command line (without its CR LF) with what answer() gives
// for it, called in the connection's thread. It notes when the last byte of the latest
// reply went to the system.
class LoopbackNewsPeer
{
public:
    using Answer = std::function<QByteArray(const QByteArray& line)>;

    explicit LoopbackNewsPeer(Answer answer) : m_answer(std::move(answer)) {}

    // Its connections end with their clients', which end before it.
    ~LoopbackNewsPeer()
    {
        while (m_serving > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_listener.port()); }
    int port() const { return m_listener.port(); }
    // When the last byte of the latest reply was handed to the system, in ms of the
    // monotonic clock.
    double lastByteMs() const { return double(m_lastByteNs.load()) / 1e6; }

private:
    static bool sendAll(int fd, const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void serve(int fd)
    {
        ++m_serving;
        sendAll(fd, "200 bench news server ready\r\n");
        QByteArray pending;
        char buffer[4096];
        bool open = true;
        while (open) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, n);
            qsizetype end;
            while (open && (end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                if (line == "QUIT") {
                    sendAll(fd, "205 bye\r\n");
                    open = false;
                    break;
                }
                open = sendAll(fd, line == "MODE READER" ? QByteArray("201 reader\r\n") : m_answer(line));
                m_lastByteNs = benchNowNs();
            }
        }
        ::close(fd);
        --m_serving;
    }

    Answer m_answer;
    std::atomic<long long> m_lastByteNs{0};
    std::atomic<int> m_serving{0};
    LoopbackListener m_listener{[this](int fd) { serve(fd); }, 16};  // last: it serves from the start
};

// A reader window shown at 1024 x 700 and connected through its socket to the server at
// address, its commands given all the time they take; false when it did not connect.
inline bool ShowConnected(News& window, const QString& address)
{
    window.resize(1024, 700);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    NntpSession& s = window.session();
    s.setSilenceMs(1 << 30);
    s.setCommandLimitMs(1 << 30);
    s.NewsServer = address;
    window.cmdConnect_Click();
    return waitFor([&s] { return s.isReady(); });
}

}  // namespace bench
