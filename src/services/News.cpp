#include "services/News.h"

#include "core/Settings.h"
#include "core/Utilities.h"
#include "core/WindowEffects.h"
#include "core/clsFormResize.h"
#include "platform/DialogKeys.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "platform/FontAdvances.h"
#include "platform/WindowPlacement.h"
#include "services/NewsText.h"
#include "services/NewsTurns.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

constexpr int kTwips = 15;
constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kFrameTop = 40;
constexpr int kFrameH = 360;
constexpr int kListW = 150;  // the article list, left of the grid and the body

// A group of the list, its name kept in its UTF-8 bytes: a server's list of a million
// names would otherwise hold each in a QString within a table of values of its own,
// over 300 bytes a name. Names are never edited in place.
class GroupItem final : public QListWidgetItem
{
public:
    explicit GroupItem(const QString& name, bool listed = false) : m_name(compact(name)), m_listed(listed) {}

    // Listed by the server (Server List), not the user's own (Local List, Add Group, or
    // saved).
    bool listed() const { return m_listed; }
    void setListed(bool listed) { m_listed = listed; }

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromUtf8(m_name);
        return QListWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            m_name = compact(value.toString());
        else
            QListWidgetItem::setData(role, value);
    }

private:
    // The conversion leaves room for three bytes a character: given back.
    static QByteArray compact(const QString& name)
    {
        QByteArray bytes = name.toUtf8();
        bytes.squeeze();
        return bytes;
    }

    QByteArray m_name;
    bool m_listed;
};

void addGroups(QListWidget* list, const QStringList& names, bool listed = false)
{
    for (const QString& name : names)
        list->addItem(new GroupItem(name, listed));
}

// The body box: an article's text as decoded, shown in the box's paragraphs
// (NewsText::BoxBlocks): long lines broken (a line of megabytes, as base64 or
// quoted-printable soft breaks give, would take the box minutes to lay out), short ones
// joined (a paragraph a line cost the box most of a second for a long article). The
// paragraphs a break made and those that hold joined lines are marked, so what is
// copied, and the text read back, is the text as decoded.
//
// A long text goes in by pieces, in turns of the event loop (NewsTurns): the box's copy
// of an article at the cap is tens of megabytes of fresh memory, and taken at once its
// page faults alone held the window for most of a second on a busy machine. The start
// shows at once; shown() is called when the whole text is in.
//
// Ctrl+Home and Ctrl+End go to the text's start and end, as in any text box (the
// box, being read only, takes only Home and End from the keyboard).
class NewsBodyBox final : public QPlainTextEdit
{
public:
    // The most characters a piece holds.
    static constexpr qsizetype PieceChars = 64 * 1024;

    NewsBodyBox(QWidget* parent, SteadyClock& clock)
        : QPlainTextEdit(parent),
          m_pieces(new NewsTurns([this] { return putPiece(); }, this, clock)),
          m_around(new QTimer(this))
    {
        document()->setUndoRedoEnabled(false);  // read only: a copy of every piece would be kept
        m_around->setSingleShot(true);
        m_around->setInterval(0);
        QObject::connect(m_around, &QTimer::timeout, m_around, [this] { layOutAround(); });
        QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, m_around, [this] { m_around->start(); });
    }

    std::function<void()> shown;

    void setBody(const QString& text)
    {
        clearBody();
        m_box = NewsText::BoxBlocks(text);
        if (putPiece())
            m_pieces->later();
    }

    // Empties the box, and the pieces of a text still going in stay out (clear() alone
    // would leave them coming).
    void clearBody()
    {
        m_pieces->stop();
        m_box = {};
        m_at = 0;
        m_continued = m_joined = 0;
        setPlainText(QString());
    }

    QString body() const { return textBetween(0, document()->characterCount() - 1); }

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        if (!cursor.hasSelection())
            return QPlainTextEdit::createMimeDataFromSelection();
        auto* data = new QMimeData;
        data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
        return data;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool home = event->key() == Qt::Key_Home, end = event->key() == Qt::Key_End;
        if ((home || end) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            QTextCursor cursor = textCursor();
            cursor.movePosition(home ? QTextCursor::Start : QTextCursor::End);
            setTextCursor(cursor);
            verticalScrollBar()->triggerAction(home ? QAbstractSlider::SliderToMinimum
                                                    : QAbstractSlider::SliderToMaximum);
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event);
        m_around->start();  // a new width lays the paragraphs out anew
    }

private:
    static constexpr int kContinued = 1;  // goes on with the line of the paragraph before
    static constexpr int kJoined = 2;     // its U+2028 are line ends the box made

    // The paragraphs of a screen above and below those shown, laid out: the box counts a
    // paragraph it has not laid out as one line, so a turn of the wheel (three lines)
    // into one would jump the dozens of lines a paragraph of joined lines holds.
    void layOutAround()
    {
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        const qreal screen = viewport()->height();
        const QTextBlock top = firstVisibleBlock();
        qreal height = 0;
        for (QTextBlock block = top.previous(); block.isValid() && height < screen; block = block.previous())
            height += layout->blockBoundingRect(block).height();
        height = -screen;  // those shown, then a screen below
        for (QTextBlock block = top; block.isValid() && height < screen; block = block.next())
            height += layout->blockBoundingRect(block).height();
    }

    // The next piece, ended at a paragraph's end where there is one in it, and the
    // marks of the paragraphs it completed; false once the whole text is in.
    bool putPiece()
    {
        const QString& text = m_box.text;
        qsizetype end = text.size();
        if (end - m_at > PieceChars) {
            const qsizetype lineEnd = text.lastIndexOf(u'\n', m_at + PieceChars - 1);
            end = lineEnd >= m_at ? lineEnd + 1 : m_at + PieceChars;
            if (text[end - 1].isHighSurrogate())
                --end;
        }
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringView(text).sliced(m_at, end - m_at).toString());
        m_at = end;
        QTextDocument* doc = document();
        const int blocks = m_at == text.size() ? doc->blockCount() : doc->blockCount() - 1;  // the last may go on
        const auto mark = [doc, blocks](const QList<qsizetype>& paragraphs, qsizetype& next, int flag) {
            for (; next < paragraphs.size() && paragraphs[next] < blocks; ++next) {
                QTextBlock block = doc->findBlockByNumber(int(paragraphs[next]));
                block.setUserState(std::max(0, block.userState()) | flag);
            }
        };
        mark(m_box.continued, m_continued, kContinued);
        mark(m_box.joined, m_joined, kJoined);
        if (m_at < text.size())
            return true;
        m_box = {};
        m_around->start();
        if (shown)
            shown();
        return false;
    }

    static bool has(const QTextBlock& block, int flag) { return block.userState() >= 0 && (block.userState() & flag); }

    // The text from position start to end as decoded: a paragraph end is a line end
    // unless a break made it, and a join is one.
    QString textBetween(int start, int end) const
    {
        QString text;
        for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            // A line end lies just before each paragraph; a break the box made is none.
            if (block.position() > start && !has(block, kContinued))
                text += u'\n';
            const int from = std::max(0, start - block.position());
            const int to = std::min(end - block.position(), block.length() - 1);
            if (to <= from)
                continue;
            const qsizetype at = text.size();
            text += QStringView(block.text()).mid(from, to - from);
            if (has(block, kJoined))
                std::replace(text.begin() + at, text.end(), QChar(QChar::LineSeparator), QChar(u'\n'));
        }
        return text;
    }

    NewsTurns* m_pieces;
    QTimer* m_around;
    NewsText::BoxParagraphs m_box;            // the text going in
    qsizetype m_at = 0;                       // in it, the first character not in yet
    qsizetype m_continued = 0, m_joined = 0;  // the first marks not set yet
};

// The article list. Every row added drops the list's layout until a timer of the event
// loop lays it out again; while a group lists in turns, rows came between that timer and
// every paint, and the list showed blank until the listing ended. Rows that came since
// the last layout are laid out before the list paints.
class ArticleList final : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        executeDelayedItemsLayout();
        QListWidget::paintEvent(event);
    }
};

QPushButton* button(const QString& name, const QString& caption, QWidget* parent, const QRect& r)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

}  // namespace

News::News(QWidget* parent, SteadyClock& clock)
    : QWidget(parent, Qt::Window),
      m_session(nullptr, clock),
      m_grid(new FlexGrid(this)),
      m_resize(std::make_unique<clsFormResize>()),
      m_refit(new QTimer(this))
{
    setObjectName(QStringLiteral("News"));
    setWindowTitle(QStringLiteral("Tradewright Deruvu Reader"));
    resize(kW, kH);
    AnswerDialogKeys(*this, [this] { cmdclose_Click(); });  // Esc: Exit, also from the grid

    const char* const tabs[] = {"Groups", "Messages", "Options"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QLabel(QString::fromLatin1(tabs[i]), this);
        tab->setObjectName(QStringLiteral("lblNav%1").arg(i));
        tab->setGeometry(12 + i * 100, 10, 90, 24);
        tab->setCursor(Qt::PointingHandCursor);
        tab->installEventFilter(this);
        lblNav[std::size_t(i)] = tab;
        auto* frame = new QGroupBox(QString::fromLatin1(tabs[i]), this);
        frame->setObjectName(QStringLiteral("Frm%1").arg(i));
        frame->setGeometry(8, kFrameTop, kW - 16, kFrameH);
        Frm[std::size_t(i)] = frame;
    }

    // Groups.
    List1 = new QListWidget(Frm[0]);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(12, 24, 400, kFrameH - 36);
    // One line of one font each: the list is laid out without measuring every name.
    List1->setUniformItemSizes(true);
    const int bx = 424, bw = kW - 16 - bx - 12;
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("Add Group"), Frm[0], QRect(bx, 24, bw, 30));
    cmdRemove = button(QStringLiteral("cmdRemove"), QStringLiteral("Remove Group"), Frm[0], QRect(bx, 60, bw, 30));
    cmdListGroup = button(QStringLiteral("cmdListGroup"), QStringLiteral("List Group"), Frm[0], QRect(bx, 96, bw, 30));
    cmdServerList =
        button(QStringLiteral("cmdServerList"), QStringLiteral("Server List"), Frm[0], QRect(bx, 132, bw, 30));
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Save List"), Frm[0], QRect(bx, 168, bw, 30));
    cmdLocal = button(QStringLiteral("cmdLocal"), QStringLiteral("Local List"), Frm[0], QRect(bx, 204, bw, 30));

    // Messages.
    FGView = new FlexGridView(Frm[1]);
    FGView->setObjectName(QStringLiteral("FG"));
    FGView->setGrid(m_grid);
    FGView->setToolTip(QStringLiteral("Click On Header To View Message"));
    // A date or a count cut at the cell's edge would read as another one.
    FGView->setElideMode(Qt::ElideRight);
    Split = new QFrame(Frm[1]);
    Split->setObjectName(QStringLiteral("Split"));
    Split->setFrameShape(QFrame::HLine);
    Split->setCursor(Qt::SizeVerCursor);
    Split->setAutoFillBackground(true);
    Split->installEventFilter(this);
    auto* body = new NewsBodyBox(Frm[1], clock);
    body->shown = [this] { emit bodyShown(); };
    Text2 = body;
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    List2 = new ArticleList(Frm[1]);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(12, 20, kListW, kFrameH - 32);
    List2->setToolTip(QStringLiteral("Click On Header To View Message"));
    // One line of one font each, as the groups: a list of a hundred thousand articles
    // is laid out without measuring every line (measuring them, a listing laid all its
    // lines out anew at every turn: 22 to 50 s for 100,000 articles).
    List2->setUniformItemSizes(true);

    // Options.
    auto* prompt = new QLabel(QStringLiteral("Enter News Server Name:"), Frm[2]);
    prompt->setGeometry(16, 32, 220, 24);
    txtServer = new QLineEdit(Frm[2]);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtServer->setGeometry(16, 60, 300, 26);
    cmdApply = button(QStringLiteral("cmdApply"), QStringLiteral("&Apply"), Frm[2], QRect(328, 58, 100, 30));
    cmdApply->setEnabled(false);

    const int cy = kFrameTop + kFrameH + 8;
    cmdConnect = button(QStringLiteral("cmdConnect"), QStringLiteral("Connect"), this, QRect(12, cy, 110, 30));
    cmdDisconnect =
        button(QStringLiteral("cmdDisconnect"), QStringLiteral("Disconnect"), this, QRect(130, cy, 110, 30));
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Exit"), this, QRect(kW - 122, cy, 110, 30));
    for (QPushButton* b : {cmdConnect, cmdDisconnect, cmdClose})
        b->setFlat(true);
    cmdDisconnect->setEnabled(false);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    // Server replies are shown here: a "<b>" or "<img src=...>" in one is text.
    StatusBar1->setTextFormat(Qt::PlainText);
    StatusBar1->setGeometry(0, kH - 26, kW, 26);

    connect(cmdAdd, &QPushButton::clicked, this, &News::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &News::cmdRemove_Click);
    connect(cmdListGroup, &QPushButton::clicked, this, &News::cmdListGroup_Click);
    connect(cmdServerList, &QPushButton::clicked, this, &News::cmdServerList_Click);
    connect(cmdSave, &QPushButton::clicked, this, &News::cmdSave_Click);
    connect(cmdLocal, &QPushButton::clicked, this, &News::cmdLocal_Click);
    connect(cmdConnect, &QPushButton::clicked, this, &News::cmdConnect_Click);
    connect(cmdDisconnect, &QPushButton::clicked, this, &News::cmdDisconnect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &News::cmdclose_Click);
    connect(cmdApply, &QPushButton::clicked, this, &News::cmdApply_Click);
    connect(txtServer, &QLineEdit::textChanged, this, [this] { cmdApply->setEnabled(true); });
    connect(List1, &QListWidget::itemDoubleClicked, this, &News::List1_DblClick);
    connect(List2, &QListWidget::itemClicked, this, &News::List2_Click);
    connect(FGView, &FlexGridView::Click, this, &News::FG_Click);
    connect(FGView, &FlexGridView::DblClick, this, &News::FG_DblClick);

    connect(&m_session, &NntpSession::statusChanged, this, &News::status);
    connect(&m_session, &NntpSession::listingProgress, this, &News::status);
    connect(&m_session, &NntpSession::groupsAdded, this, &News::serverGroups);
    // A group opened: its articles replace those of the group before, the grid's room
    // for them taken at once.
    connect(&m_session, &NntpSession::articlesCleared, this, [this] {
        clearArticles();
        m_articlesServer = m_session.NewsServer;
        const qint64 count = std::clamp<qint64>(m_session.GroupCount.toLongLong(), 0, m_session.maxGroupArticles());
        m_grid->ReserveRows(m_grid->Rows() + int(count));
    });
    connect(&m_session, &NntpSession::linesCounted, this, &News::fillLines);
    m_refit->setSingleShot(true);
    m_refit->setInterval(200);
    connect(m_refit, &QTimer::timeout, this, &News::fitColumns);
    FGView->viewport()->installEventFilter(this);
    connect(&m_session, &NntpSession::articleAdded, this, [this](const QString& line) { List2->addItem(line); });
    connect(&m_session, &NntpSession::headerRow, this, &News::addRow);
    // In a turn of its own: an article's text is set apart from its reading and decoding.
    connect(&m_session, &NntpSession::bodyChanged, this, &News::showBody, Qt::QueuedConnection);
    connect(&m_session, &NntpSession::beep, this, [] { QApplication::beep(); });
    connect(&m_session, &NntpSession::connectedChanged, this, [this](bool up) {
        // After a change of server List Group connects to the new one.
        for (QPushButton* b : {cmdListGroup, cmdServerList, cmdSave, cmdLocal})
            b->setEnabled(up || b == cmdLocal || b == cmdServerList || (b == cmdListGroup && m_reconnect));
        if (up)
            m_reconnect = false;
        else
            setConnectedButtons(false);
    });
    connect(&m_session, &NntpSession::hostNotFound, this, [this] { setConnectedButtons(false); });

    Form_Load();
    // The layout stands as drawn; the reader opens grown from it.
    m_resize->ScaleControls();
    resize(openingSize());
}

QSize News::openingSize() const
{
    // A sender's article at its widest, as the grid shows it: a date of two-digit day
    // and a zone, a name and address.
    const QFontMetrics metrics(FGView->font());
    const auto need = [&metrics](const QString& text) { return FlexGrid::TextWidthIn(metrics, text); };
    const int room =
        NewsReader::RoomFor(need(QStringLiteral("12345")), need(QStringLiteral("Wed, 30 Sep 2026 23:59:59 +0000")),
                            need(QStringLiteral("J\u00fcrgen M\u00fcller <juergen@example.com>"))) /
        FlexGrid::TwipsPerPixel;
    // The grid grows with the window; the room it shows its cells in is less its frame
    // and the scroll bar that many articles bring (the grid's EdgeWidth).
    const int shown = FGView->width() - m_grid->EdgeWidth() / FlexGrid::TwipsPerPixel;
    QSize size(kW, kH);
    if (shown > 0 && room > shown) {
        const int w = (room * kW + shown - 1) / shown + 2;  // and a pixel or two the scaling may round off
        size = QSize(w, kH * w / kW);
    }
    // Never the whole screen: at most nine tenths of its width and four fifths of its
    // height (so a small screen keeps the window as drawn).
    const QSize screen = RoomOnScreen(*this);
    if (screen.isValid())
        size = size.boundedTo(QSize(screen.width() * 9 / 10, screen.height() * 4 / 5))
                   .expandedTo(QSize(kW, kH))
                   .boundedTo(screen);
    return size;
}

News::~News() = default;

News& News::Instance()
{
    static QPointer<News> instance;
    if (!instance) {
        instance = new News;
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *instance;
}

void News::Form_Load()
{
    cmdListGroup->setEnabled(false);
    cmdSave->setEnabled(false);
    m_session.NewsState = QStringLiteral("None");
    m_session.NewsBuffer.clear();
    m_session.NewsConnected = false;
    lblNav_Click(0);
    m_session.NewsServer = Settings::GetSetting(QStringLiteral("NewsServer"));
    ResetGrid();
    layoutMessages();
    cmdLocal_Click();
    m_resize->setSourceForm(this);
}

void News::status(const QString& text)
{
    StatusBar1->setText(text);
}

void News::setConnectedButtons(bool connected)
{
    cmdConnect->setEnabled(!connected);
    cmdDisconnect->setEnabled(connected);
}

void News::lblNav_Click(int Index)
{
    if (Index < 0 || Index > 2)
        return;
    for (int i = 0; i < 3; ++i) {
        lblNav[std::size_t(i)]->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
        Frm[std::size_t(i)]->hide();
    }
    Frm[std::size_t(Index)]->show();
    lblNav[std::size_t(Index)]->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    if (Index == 2) {
        const bool enabled = cmdApply->isEnabled();
        txtServer->setText(m_session.NewsServer);
        cmdApply->setEnabled(enabled);
    }
    m_tab = Index;
}

void News::cmdConnect_Click()
{
    if (m_session.NewsConnected) {
        status(QStringLiteral("Already connected : ") + m_session.NewsServer);
    } else if (m_session.NewsServer.isEmpty()) {
        lblNav_Click(2);
    } else {
        // What is shown of another server goes: its articles, the article read, the
        // groups it listed.
        if (m_session.NewsServer != m_articlesServer)
            leaveArticles();
        if (m_session.NewsServer != m_groupsServer)
            dropListedGroups();
        setConnectedButtons(true);
        m_session.Connect();
    }
}

void News::cmdDisconnect_Click()
{
    if (m_reconnect) {
        m_reconnect = false;
        cmdListGroup->setEnabled(false);
    }
    // A connection still under way is given up too.
    if (!m_session.NewsConnected && !m_session.connecting())
        return;
    setConnectedButtons(false);
    m_session.Disconnect();
}

void News::cmdclose_Click()
{
    m_closing = true;
    cmdDisconnect_Click();
    QCoreApplication::processEvents();
    RollWindow(this, 25);
    close();
    QCoreApplication::processEvents();
}

void News::cmdApply_Click()
{
    if (txtServer->text() != m_session.NewsServer) {
        // Nothing of the old server stays: its articles, its groups, its connection. The
        // next List or Connect reaches the new one.
        leaveArticles();
        dropListedGroups();
        if (m_session.NewsConnected || m_session.connecting()) {
            const QString old = m_session.NewsServer;
            m_reconnect = true;
            m_session.Disconnect();
            status(QStringLiteral("Disconnected From ") + old);
        }
    }
    m_session.NewsServer = txtServer->text();
    lblNav_Click(0);
    Settings::SaveSetting(QStringLiteral("NewsServer"), txtServer->text());
    cmdApply->setEnabled(false);
}

void News::cmdAdd_Click()
{
    const QString name = Dialogs::InputBox(QStringLiteral("Inset new Group"), QStringLiteral("Add Group"));
    if (name.isEmpty())
        return;
    addGroups(List1, {name});
    cmdSave->setEnabled(true);
}

void News::cmdRemove_Click()
{
    QListWidgetItem* item = chosenGroup();
    if (!item)
        return;  // nothing selected: nothing happens
    delete List1->takeItem(List1->row(item));
    cmdSave->setEnabled(true);
}

QListWidgetItem* News::chosenGroup() const
{
    QListWidgetItem* item = List1->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void News::cmdServerList_Click()
{
    const int answer = Dialogs::MsgBox(
        QStringLiteral("This action will load all groups from the server.\r\nIt's might take time. We recommended "
                       "using the local list instead.\r\nAre you sure that you want to use server list?"),
        Dialogs::vbYesNo + Dialogs::vbDefaultButton2 + Dialogs::vbExclamation, QStringLiteral("Load All Groups?"));
    if (answer != Dialogs::vbYes)
        return;
    if (!reachServer())
        status(QStringLiteral("To get a list from the server you must connect to news server."));
    else
        m_session.List(NntpSession::Waiting::ForConnection);
}

void News::cmdSave_Click()
{
    if (m_session.NewsConnected && m_session.NewsState == QLatin1String("LIST")) {
        status(QStringLiteral("Can Not save List Until, Server Lists Ends"));
    } else {
        QStringList groups;
        for (int i = 0; i < List1->count(); ++i)
            groups << List1->item(i)->text();
        // Saved, the server's groups are the user's own list.
        if (NewsReader::SaveServerList(groups))
            for (int i = 0; i < List1->count(); ++i)
                if (auto* item = dynamic_cast<GroupItem*>(List1->item(i)))
                    item->setListed(false);
        if (!m_session.NewsConnected)
            status(QStringLiteral("Must Connect to News Server"));
    }
    cmdSave->setEnabled(false);
}

void News::cmdLocal_Click()
{
    bool exists = false;
    const QStringList groups = NewsReader::LoadServerList(&exists);
    if (!exists)
        return;
    status(QStringLiteral("Getting list from file"));
    List1->clear();
    addGroups(List1, groups);
    status(QStringLiteral("Finished getting list."));
    QApplication::beep();
}

bool News::reachServer()
{
    if (m_session.NewsConnected || (m_reconnect && m_session.connecting()))
        return true;
    if (!m_reconnect || m_session.NewsServer.trimmed().isEmpty())
        return false;
    cmdConnect_Click();
    return m_session.connecting();
}

void News::sendGroup()
{
    const QListWidgetItem* item = chosenGroup();
    if (!item) {
        // A bare "GROUP" would only bring the server's refusal.
        status(QStringLiteral("Select a group in the list first."));
        return;
    }
    if (!reachServer()) {
        status(QStringLiteral("Must Connect to News Server"));
        return;
    }
    lblNav_Click(1);
    m_session.Group(item->text(), NntpSession::Waiting::ForConnection);
}

void News::cmdListGroup_Click()
{
    if (!m_session.NewsConnected && !m_reconnect) {
        status(QStringLiteral("Must Connect to News Server"));
        return;
    }
    sendGroup();
}

void News::List1_DblClick()
{
    if (!m_session.NewsConnected && !m_reconnect)
        status(QStringLiteral("You have to connect to the news server."));
    else
        sendGroup();
    ResetGrid();
}

void News::ResetGrid()
{
    FlexGrid& g = *m_grid;
    g.Clear();
    g.setRows(2);
    g.setCols(6);
    SetHeaders(g, {QString(), QStringLiteral("Subject"), QStringLiteral("Date"), QStringLiteral("From"),
                   QStringLiteral("Lines"), QStringLiteral("ID")});
    for (int c = 1; c <= 3; ++c)
        g.setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    for (int c = 4; c <= 5; ++c)
        g.setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    g.setRowHeight(1, 0);
    m_widest = {};
    fitColumns();
}

void News::clearArticles()
{
    List2->clear();
    ResetGrid();
    m_articlesServer.clear();
}

void News::leaveArticles()
{
    clearArticles();
    static_cast<NewsBodyBox*>(Text2)->clearBody();
    m_shownArticle.clear();
}

void News::serverGroups(const QStringList& groups)
{
    if (m_session.NewsServer != m_groupsServer)
        dropListedGroups();
    m_groupsServer = m_session.NewsServer;
    addGroups(List1, groups, true);
}

void News::dropListedGroups()
{
    m_groupsServer.clear();
    QStringList own;
    bool listed = false;
    for (int i = 0; i < List1->count(); ++i) {
        const auto* item = dynamic_cast<const GroupItem*>(List1->item(i));
        if (item && item->listed())
            listed = true;
        else
            own << List1->item(i)->text();
    }
    if (!listed)
        return;
    List1->clear();
    addGroups(List1, own);
}

void News::showBody(const QString& text)
{
    static_cast<NewsBodyBox*>(Text2)->setBody(text);
}

QString News::bodyText() const
{
    return static_cast<const NewsBodyBox*>(Text2)->body();
}

void News::addRow(const QStringList& cells)
{
    m_grid->AddItem(cells.join(QLatin1Char('\t')));
    for (int c = 1; c <= 4; ++c)
        offerText(c, cells.value(c));
    if (!m_refit->isActive())
        m_refit->start();
}

void News::fillLines(const QString& article, const QString& lines)
{
    FlexGrid& g = *m_grid;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.TextMatrix(r, 5) == article) {
            if (g.TextMatrix(r, 4).isEmpty()) {
                g.setTextMatrix(r, 4, lines);
                offerText(4, lines);
                if (!m_refit->isActive())
                    m_refit->start();
            }
            return;
        }
}

// The widest text of a column is kept to be shaped when the columns are fitted, not
// every row of a big group. Among texts of plain ASCII (a date, most names) it is among
// the widest by their characters' own advances (kerning moves a text by a pixel or two,
// and a day's or a month's name by more than that); among the others, among the longest
// by characters.
void News::offerText(int col, const QString& text)
{
    const QFont& font = FGView->font();
    if (!m_advances || m_advances->font() != font)
        m_advances = FontAdvances::of(font);
    const int pixels = m_advances->looseSum(text);
    QList<Candidate>& kept = m_widest[std::size_t(col)][pixels >= 0 ? 0 : 1];
    const Candidate offered{text, pixels >= 0 ? pixels : int(text.size())};
    constexpr qsizetype kKept = 8;
    if (kept.size() < kKept) {
        kept << offered;
        return;
    }
    const auto least = std::min_element(kept.begin(), kept.end(),
                                        [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    if (offered.key > least->key)
        *least = offered;
}

// The columns share the room the grid shows its cells in (it changes with the window,
// and when a scroll bar comes or goes, so no column stands under the bar) by what they
// hold: the Lines and Date whole where there is room, then From and Subject.
void News::fitColumns()
{
    const int room = FGView->viewport()->width() * kTwips;
    if (room <= 0)
        return;
    FlexGrid& g = *m_grid;
    QList<int> need(g.Cols(), 0);
    const QFontMetrics metrics(FGView->font());
    for (int c = 1; c <= 4 && c < g.Cols(); ++c) {
        const auto& kept = m_widest[std::size_t(c)];
        if (kept[0].isEmpty() && kept[1].isEmpty())
            continue;
        int widest = g.TextWidth(0, c);
        for (const QList<Candidate>& candidates : kept)
            for (const Candidate& candidate : candidates)
                widest = std::max(widest, FlexGrid::TextWidthIn(metrics, candidate.text));
        need[c] = widest;
    }
    QList<int> widths = NewsReader::ColumnWidths(room, need);
    // In whole pixels, as they are shown: rounded up, they would pass the room and
    // bring a scroll bar. Subject takes what the others leave.
    int others = 0;
    for (int c = 0; c < widths.size(); ++c)
        if (c != 1) {
            widths[c] -= widths[c] % FlexGrid::TwipsPerPixel;
            others += widths[c];
        }
    widths[1] = std::max(0, room - others) / FlexGrid::TwipsPerPixel * FlexGrid::TwipsPerPixel;
    for (int c = 0; c < g.Cols() && c < widths.size(); ++c)
        if (g.ColWidth(c) != widths[c])
            g.setColWidth(c, widths[c]);
}

void News::FG_Click()
{
    const int row = m_grid->Row();
    if (row < m_grid->FixedRows()) {
        sortBy(m_grid->Col());  // a click on a column's header
        return;
    }
    if (row >= m_grid->Rows() || m_grid->TextMatrix(row, 5).isEmpty())
        return;  // the empty row under the header
    m_shownArticle = m_grid->TextMatrix(row, 5);
    m_session.Body(m_shownArticle);
}

void News::FG_DblClick()
{
    // A double-click is a click on an article twice over: its body was asked for by
    // the click, and the list keeps its order (a header click sorts it).
}

void News::sortBy(int col)
{
    FlexGrid& g = *m_grid;
    if (col < 0 || col >= g.Cols())
        return;
    // The articles' own order: the main grid's sort goes on as it was.
    m_sortAsc = m_sortAsc == FlexGrid::flexSortGenericAscending ? FlexGrid::flexSortGenericDescending
                                                                : FlexGrid::flexSortGenericAscending;
    // The hidden empty row under the header keeps its place; the articles are sorted
    // below it, and the article whose body is shown stays the selected one.
    const int fixed = g.FixedRows();
    g.setRedraw(false);
    if (g.Rows() > fixed + 1)
        g.setFixedRows(fixed + 1);
    g.setCol(col);
    g.setSort(m_sortAsc);
    g.setFixedRows(fixed);
    int selected = fixed;
    for (int r = fixed + 1; r < g.Rows() && !m_shownArticle.isEmpty(); ++r)
        if (g.TextMatrix(r, 5) == m_shownArticle) {
            selected = r;
            break;
        }
    g.setRow(selected);
    g.setCol(col);
    g.setRedraw(true);
}

void News::List2_Click()
{
    const QListWidgetItem* item = List2->currentItem();
    if (!item)
        return;
    m_shownArticle = NntpSession::ArticleNumber(item->text());
    m_session.Body(m_shownArticle);
}

void News::layoutMessages()
{
    // Geometry of the Messages frame in twips; the bar starts in the middle.
    const int frameH = Frm[1]->height() * kTwips;
    const int top = Split->y() > 0 ? Split->y() * kTwips : frameH / 2;
    dropSplitter(top);
}

void News::dropSplitter(int top)
{
    const int frameH = Frm[1]->height() * kTwips;
    const int barTop = NewsReader::SplitterTop(top, frameH);
    // The grid, the bar and the body take the frame right of the article list.
    const int left = List2->x() + List2->width() + 8;
    const int width = std::max(0, Frm[1]->width() - 12 - left);
    Split->setGeometry(left, barTop / kTwips, width, 4);
    Text2->setGeometry(left, (barTop + 30) / kTwips, width, std::max(0, (frameH - 100 - barTop) / kTwips));
    FGView->setGeometry(left, 20, width, std::max(0, (barTop - 230) / kTwips));
    m_grid->setWidth(width * kTwips);
    fitColumns();
}

bool News::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FGView->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    for (int i = 0; i < 3; ++i)
        if (watched == lblNav[std::size_t(i)] && event->type() == QEvent::MouseButtonRelease)
            lblNav_Click(i);
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                            event->type() == QEvent::MouseButtonRelease;
    if (watched == Split && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            if (mouse->button() == Qt::LeftButton) {
                Split->setStyleSheet(QStringLiteral("background: black"));
                m_dragOrigin = int(mouse->position().y());
            } else {
                m_dragOrigin = 2147483647;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragOrigin != 2147483647) {
            const int y = int(mouse->position().y());
            if (y != m_dragOrigin)
                Split->move(Split->x(), Split->y() + y);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragOrigin = 2147483647;
            Split->setStyleSheet(QString());
            dropSplitter(Split->y() * kTwips);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void News::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_G:
        if (alt)
            lblNav_Click(0);
        break;
    case Qt::Key_M:
        if (alt)
            lblNav_Click(1);
        break;
    case Qt::Key_O:
        if (alt)
            lblNav_Click(2);
        break;
    case Qt::Key_C:
        if (alt)
            cmdConnect_Click();
        break;
    case Qt::Key_D:
        if (alt)
            cmdDisconnect_Click();
        break;
    case Qt::Key_X:
        if (alt)
            cmdclose_Click();
        break;
    case Qt::Key_Escape: cmdclose_Click(); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void News::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_closing && m_resize->SourceForm())
        m_resize->ScaleControls();
}

void News::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    m_session.Disconnect();  // up or under way
    QWidget::closeEvent(event);
}
