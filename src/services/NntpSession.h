#pragma once

#include "platform/LowSpeed.h"
#include "platform/SteadyClock.h"
#include "services/NewsText.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class NewsTurns;
class QTimer;
class Socket;

// The news reader's side of one connection to a Usenet news server: the commands it
// sends and what it makes of the replies. It owns the socket (Winsock1); the reader
// window only starts commands and shows what this class announces.
//
// NewsState names the last command sent and so what the next reply answers. The
// bytes that arrive are cut into lines first (a line ends at LF; the CR before it is
// dropped), and every reply is handled whole and in order, however the server's
// writes were split or joined on the way:
// - the greeting: 200 or 201 is answered with "MODE READER" (a server that greets in
//   transit mode serves readers only after it; a 5xx answer from an older server is
//   passed over); commands asked for meanwhile wait for that answer, since a server
//   that hands the connection to its reader program drops what was sent behind it.
//   Any other greeting, or a 400 to MODE READER, is shown and ends the connection;
// - LIST: a status line, then one group per line up to the line "."; an error status
//   ends the list state at once;
// - GROUP "211 count first last name" starts the article walk with "STAT first";
//   each "223" makes it send "HEAD"; each header ("221 ..." up to its ".") gives one
//   article-list line ("number - Subject: ...") and one grid row and sends "NEXT".
//   A number the server no longer has (423, 430) is passed with NEXT. The walk ends
//   at the group's last number whatever NEXT says, after as many headers as the group
//   has numbers, at 421, or at any other reply, and its status then says so;
// - the overview: once WalkedBeforeOverview headers are listed and the group has more
//   numbers, the rest comes from the server's overview ("OVER first-last", else
//   "XOVER first-last", in pieces of about OverviewChunkRows articles), a line per
//   article, the same rows in the same order as the walk would give, one round trip a
//   piece. A server that refuses both (500, 501) is walked on with NEXT, and on that
//   connection every group is walked; one that has answered with its overview is
//   asked for it from a group's first number on. A small group thus costs no command
//   a server without the overview would not know;
// - BODY: the article's lines up to ".", shown whole. An article listed from the
//   overview is asked for with ARTICLE, since the reading of its body needs its MIME
//   fields, which the overview does not give.
// A refused command (GROUP, STAT, HEAD, NEXT, BODY, LIST) shows the server's reply in
// the status text; 480 (a login is wanted) adds that the reader does not log in.
// Lines of a multi-line block that begin with ".." lose their first dot. No command
// line carries a CR, LF or NUL of its argument: a group name or article number is cut
// at its first line break.
//
// What the socket brings is read in turns of the event loop (NewsTurns): a turn reads
// lines while its time lasts and the next goes on, so an overview of a hundred
// thousand lines never holds the window; between two turns the walk says how far it
// has listed (listingProgress). The peer's close or a socket error is told once the
// lines that came before it are read.
//
// Article text is read by NewsText: bodies by the Content-Type and
// Content-Transfer-Encoding of the article's header, header values in their charset
// with their encoded words decoded.
//
// What a server sends is bounded: a line longer than MaxLineBytes, a group list of
// more than MaxGroups names or more than maxGroupListBytes() of them, a header longer
// than MaxHeaderBytes or an article longer than MaxArticleBytes ends the command, and
// so does a command that receives nothing for silenceMs(), one whose reply takes
// longer than commandLimitMs(), or one whose reply comes slower than lowSpeedLimit()
// (a trickle that never falls silent). What arrived so far stays (the groups listed,
// the header's row, the body read); the status tells why, and the connection closes,
// since the rest of the reply could no longer be told from the replies after it. A
// walk lists at most maxGroupArticles() headers and MaxWalkTextBytes of their texts;
// a piece of the overview with more lines than its range has numbers, or than the
// walk may still list and a piece's worth besides (whatever range the group claims),
// ends the command too.
// Whatever the server says reaches a status text, a cell or the article list as one
// printable line.
class NntpSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPort = 119;
    // The longest line taken (without its CR LF).
    static constexpr qsizetype MaxLineBytes = 64 * 1024;
    static constexpr qsizetype MaxGroups = 1000000;
    static constexpr qsizetype MaxGroupListBytes = 64 * 1024 * 1024;
    static constexpr qsizetype MaxHeaderBytes = 1024 * 1024;
    static constexpr qsizetype MaxArticleBytes = 8 * 1024 * 1024;
    static constexpr qsizetype MaxGroupArticles = 100000;
    // The texts one walk puts into the article list and the grid, counted as the
    // characters' bytes in memory.
    static constexpr qsizetype MaxWalkTextBytes = 64 * 1024 * 1024;
    // Headers read one by one before the rest of a group comes from the overview.
    static constexpr int WalkedBeforeOverview = 8;
    // The articles one overview command asks for, by the density of the group's numbers.
    static constexpr qint64 OverviewChunkRows = 10000;
    // The highest article number taken from a group's numbers (RFC 3977 has 2^31 - 1).
    static constexpr qint64 MaxArticleNumber = qint64(1) << 62;
    static constexpr int DefaultSilenceMs = 60000;
    static constexpr int DefaultCommandLimitMs = 10 * 60 * 1000;
    static constexpr LowSpeedLimit DefaultLowSpeed{10, 60000};

    // The clock the turns of reading are timed by.
    explicit NntpSession(QObject* parent = nullptr, SteadyClock& clock = SteadyClock::machine());
    ~NntpSession() override;

    // The server in use: "host" or "host:port" (119 by default).
    QString NewsServer;
    QString NewsState = QStringLiteral("None");
    // The unfinished last line of what has arrived (bytes, not yet a line).
    QByteArray NewsBuffer;
    bool NewsConnected = false;

    // The numbers of the last "211" reply.
    QString GroupCount, GroupFirst, GroupLast;

    // Starts connecting to NewsServer (nothing when it is empty or a connection is up
    // or under way). Returns true when a connection was started.
    bool Connect();
    // Sends "QUIT" and closes while connected; a connection still under way is given up.
    void Disconnect();
    // A connection is under way: started, not yet up.
    bool connecting() const;

    // The commands of the reader's buttons and clicks. Each sends nothing while not
    // connected and answers false then; List and Group asked to wait for the connection
    // (the reader's road after a change of server) also go out once a connection still
    // under way is up. Asked before the server has answered MODE READER, they go out
    // right after that answer.
    enum class Waiting { No, ForConnection };
    bool List(Waiting waiting = Waiting::No);
    bool Group(const QString& name, Waiting waiting = Waiting::No);
    bool Body(const QString& article);

    // Connected, greeted, and MODE READER answered: commands go out at once.
    bool isReady() const;
    // An article walk is under way.
    bool walking() const { return m_walking; }

    // The reply handler: the bytes of one arrival, read whole at once (public so tests
    // and the benchmark feed replies without a socket).
    void handleData(const QByteArray& data);
    // The bytes of one arrival as the socket brings them: read in turns of the event
    // loop, the first now when none is due.
    void arrive(const QByteArray& data);
    // Bytes that arrived are still to be read, in the turns to come.
    bool reading() const { return !m_arrived.isEmpty(); }
    // How many.
    qsizetype unreadBytes() const { return m_arrivedBytes - m_arrivedAt; }
    // As a connection does: the next reply is the server's greeting (for replies fed
    // by hand).
    void awaitGreeting();

    // How long a command waits for the server's next bytes.
    int silenceMs() const { return m_silenceMs; }
    void setSilenceMs(int ms) { m_silenceMs = ms; }
    // How long one reply may take in all.
    int commandLimitMs() const { return m_commandLimitMs; }
    void setCommandLimitMs(int ms);
    // The slowest a reply may come, averaged over the rule's window.
    LowSpeedLimit lowSpeedLimit() const;
    void setLowSpeedLimit(LowSpeedLimit limit);
    // The most bytes of group names one group list adds.
    qsizetype maxGroupListBytes() const { return m_maxGroupListBytes; }
    void setMaxGroupListBytes(qsizetype bytes) { m_maxGroupListBytes = bytes; }
    // The most headers one walk lists.
    qsizetype maxGroupArticles() const { return m_maxGroupArticles; }
    void setMaxGroupArticles(qsizetype count) { m_maxGroupArticles = count; }

    // The command line as it goes out, without its CR LF: cut at the first CR, LF or NUL.
    static QString CommandLine(const QString& text);
    // The article number at the start of an article-list line ("3000 - Subject: x").
    static QString ArticleNumber(const QString& listLine);

    Socket& Winsock1() { return *m_socket; }

signals:
    void statusChanged(const QString& text);
    void groupAdded(const QString& name);
    // Many groups at once (the window appends them in one go).
    void groupsAdded(const QStringList& names);
    void articlesCleared();
    void articleAdded(const QString& line);
    // How far the walk has listed, as a status text ("Downloading Header Number 1 to
    // 100000: 45000 articles so far"), between the turns a long reply is read in.
    void listingProgress(const QString& text);
    // A grid row: "", Subject, Date, From, Lines, article number.
    void headerRow(const QStringList& cells);
    // The Lines cell of a listed article whose header had no Lines field, as the
    // overview counts them.
    void linesCounted(const QString& article, const QString& lines);
    void bodyChanged(const QString& text);
    void listEnded();
    void beep();
    void connectedChanged(bool connected);
    // Error 11001 (host not found): Connect becomes possible again.
    void hostNotFound();
    // A line went out (tests and the log read it).
    void commandSent(const QString& line);

private:
    // A reply still to come.
    struct Awaited
    {
        QString kind;           // "Welcome", "MODE", or the NewsState its command set ("OVER" for XOVER too)
        QString line;           // the command line sent ("" for the greeting)
        int walk = 0;           // the article walk it belongs to (0: none)
        bool reselect = false;  // the walk selects its own article again
        quint64 serial = 0;
    };

    void Winsock1_Connect();
    void Winsock1_DataArrival(qint64 bytesTotal);
    void Winsock1_Close();
    void Winsock1_Error(int number, const QString& description);

    void send(const QString& command, const QString& newState, int walk = 0, bool reselect = false);
    void transmit(Awaited awaited);
    bool holding() const;
    // A command may be sent, or held until the connection under way is up.
    bool mayAsk(Waiting waiting) const;
    // The next line of what arrived, read; false when no whole line is left (what is
    // left is the unfinished last line, kept in NewsBuffer).
    bool readLine();
    // A step of the reading: a line, and at the end of what arrived what follows it.
    bool readStep();
    void readingPaused();
    // The group names read since they last went to the list, to it now.
    void passGroups();
    void handleLine(QByteArray line);
    void handleStatus(const Awaited& awaited, const QByteArray& line);
    void handleWalkReply(const Awaited& awaited, const QByteArray& line);
    void handleOverviewReply(const Awaited& awaited, const QByteArray& line);
    void overviewLine(const QByteArray& line);
    void headerDone(bool walkOn = true);
    void listArticle(const QString& number, const QByteArray& subjectLine, const QByteArray& subject,
                     const QByteArray& from, const QByteArray& date, bool hasLines, const QByteArray& lines,
                     const QByteArray& charset);
    bool countListed(bool numbered, qint64 number);
    // The status of a walk that stopped at the most a group lists.
    QString capStatus() const;
    void askOverview();
    void resumeWalk();
    void bodyDone(const Awaited& awaited);
    void startWalk();
    void walkOn();
    void endWalk(const QString& status, bool show = true);
    void endWalkListed();
    void refused(const QByteArray& line);
    void stopCommand(const QString& reason);
    void resetReplies();
    void watchReplies();
    QString serverHost() const;

    Socket* m_socket;
    // What arrived and is not read yet, in the socket's pieces, and where the reading
    // stands in the first.
    QList<QByteArray> m_arrived;
    qsizetype m_arrivedAt = 0;
    qsizetype m_arrivedBytes = 0;  // the pieces' bytes, together
    NewsTurns* m_reading;
    // The peer's close or a socket error, told once what came before it is read.
    std::function<void()> m_afterReading;
    // The replies still to come, oldest first: "Welcome" (the greeting), then the
    // commands sent in their order. Replies come back in the order of the commands.
    QList<Awaited> m_awaiting;
    // Commands asked for before MODE READER was answered.
    QList<Awaited> m_held;
    quint64 m_serial = 0;
    quint64 m_timedSerial = 0;  // the reply the command limit runs for
    // Inside the multi-line block (group list, header, body) of the oldest reply.
    bool m_inBlock = false;
    bool m_blockIgnored = false;  // a header of an abandoned walk, read and dropped
    int m_quitGeneration = 0;     // a later Connect cancels the close after "QUIT"
    QString m_article;            // the current article's number
    QList<QByteArray> m_header;   // lines of the header being read (folded lines joined)
    qsizetype m_headerBytes = 0;
    QByteArray m_body;  // the body read so far, its lines joined by CR LF
    qsizetype m_bodyBytes = 0;
    bool m_bodyStarted = false;
    qsizetype m_groupCount = 0;  // names of the group list being read
    qsizetype m_groupBytes = 0;
    QStringList m_pendingGroups;
    // The article walk.
    int m_walk = 0;  // the current walk's number
    bool m_walking = false;
    bool m_walkMoved = false;  // a BODY moved the server's current article meanwhile
    qint64 m_walkFirst = 0, m_walkLast = 0;
    QString m_walkAt;  // the number of the article the walk selected last
    qsizetype m_walkListed = 0;
    qsizetype m_walkTextBytes = 0;
    // The MIME fields of each article the walk read the header of, by number, for its
    // body (only those that declare any).
    QHash<QString, NewsText::Mime> m_mime;
    // The overview: what the server of this connection offers, and the current walk's
    // use of it.
    enum class Overview { Unknown, Over, Xover, None };
    Overview m_overview = Overview::Unknown;
    bool m_overviewTried = false;    // the walk has asked for it (once refused, it walks on)
    bool m_overviewUsed = false;     // rows of the walk came from it
    qint64 m_walkedMax = 0;          // the highest number the walk listed one by one
    qint64 m_overviewNext = 0;       // the first number of the next piece to ask for
    qint64 m_overviewLast = 0;       // the last number of the piece being read
    qint64 m_overviewPrev = 0;       // the number of its last line taken
    qint64 m_overviewRoom = 0;       // the lines it may still hold
    bool m_overviewCapped = false;   // by what a group lists, not by its numbers
    QList<QString> m_walkedNoLines;  // walked articles whose header had no Lines field
    // The header of the article being read with ARTICLE, and whether it is still read.
    QList<QByteArray> m_articleHeader;
    bool m_articleInHeader = false;
    QTimer* m_silence;
    QTimer* m_deadline;
    LowSpeedWatch* m_lowSpeed;
    int m_silenceMs = DefaultSilenceMs;
    int m_commandLimitMs = DefaultCommandLimitMs;
    qsizetype m_maxGroupListBytes = MaxGroupListBytes;
    qsizetype m_maxGroupArticles = MaxGroupArticles;
};

// The reader window's rules that need no window.
namespace NewsReader {

// The group-list file Server.lst in the program folder (any letter case).
QString ServerListFile();
// Its groups, one a line, blank lines skipped; empty when the file is missing.
QStringList LoadServerList(bool* exists = nullptr);
// Writes the groups, each line ended by CR LF, replacing the file.
bool SaveServerList(const QStringList& groups);
// Where a dropped splitter bar stays: not above 400 twips, not below the frame's
// height less 400.
int SplitterTop(int top, int frameHeight);
// The widths of the article grid's columns ("", Subject, Date, From, Lines, ID) in
// room, from the widths their texts need (0: nothing to show). Columns that hold
// nothing take their shares (3, 58, 15, 15, 8 and 0 per cent; Subject the odd one).
// Otherwise the first column keeps its share, and of the rest the Lines (up to a
// quarter), the Date, then the From are as wide as they need while they leave Subject
// 15 per cent (or what it needs, when less); Subject takes what is over. So where the
// room is short Subject gives way first, down to its 15 per cent, then From, then
// Date. The widths add up to room.
QList<int> ColumnWidths(int room, const QList<int>& need);
// The least room at which ColumnWidths gives the Lines, Date and From of these needs
// their whole widths, whatever Subject needs.
int RoomFor(int lines, int date, int from);

}  // namespace NewsReader
