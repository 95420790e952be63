#pragma once

#include "services/NntpSession.h"

#include <QWidget>

#include <array>
#include <memory>

class FlexGrid;
class FlexGridView;
class FontAdvances;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class clsFormResize;

// The Usenet reader "Tradewright Deruvu Reader": the group list (kept in Server.lst),
// the article list and grid of the open group, the body of the chosen article. The
// protocol is NntpSession's; this window starts its commands and shows what it says.
// A single instance: Instance() makes it on first use.
class News : public QWidget
{
    Q_OBJECT

public:
    // The clock the turns of its long work are timed by (reading a server's replies,
    // setting an article's text).
    explicit News(QWidget* parent = nullptr, SteadyClock& clock = SteadyClock::machine());
    ~News() override;

    static News& Instance();
    NntpSession& session() { return m_session; }

    // The window's operations, by the controls' names.
    void lblNav_Click(int Index);
    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdclose_Click();
    void cmdApply_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdServerList_Click();
    void cmdSave_Click();
    void cmdLocal_Click();
    void cmdListGroup_Click();
    void List1_DblClick();
    void FG_Click();
    void FG_DblClick();
    void List2_Click();
    void ResetGrid();
    void dropSplitter(int top);
    // The article's text in the body box, and the text it holds as decoded (lines
    // ended by LF), whatever lines the box broke to show it.
    void showBody(const QString& text);
    QString bodyText() const;

    std::array<QLabel*, 3> lblNav{};
    std::array<QGroupBox*, 3> Frm{};
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdListGroup = nullptr;
    QPushButton* cmdServerList = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdLocal = nullptr;
    FlexGridView* FGView = nullptr;
    QFrame* Split = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QLineEdit* txtServer = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdDisconnect = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* StatusBar1 = nullptr;

    FlexGrid& FG() { return *m_grid; }
    int tab() const { return m_tab; }

signals:
    // The body box holds the whole article asked for last.
    void bodyShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The size the reader opens at: as drawn (640 x 480), or grown so that its grid shows
    // a sender's date, address and count of lines whole beside its part of the subject
    // in the window's font; at most nine tenths of the screen's width and four fifths of
    // its height.
    QSize openingSize() const;
    void status(const QString& text);
    void setConnectedButtons(bool connected);
    void layoutMessages();
    // The group chosen in the list (null when none is).
    QListWidgetItem* chosenGroup() const;
    void sendGroup();
    // Whether a command can go out: connected, or, after a change of server dropped the
    // connection, connecting to the new server now (the command then waits for it).
    bool reachServer();
    // Empties the article list and the grid.
    void clearArticles();
    // Empties them and the body box: they are of another server.
    void leaveArticles();
    // The groups a server listed, after those of the user's own list.
    void serverGroups(const QStringList& groups);
    // Removes the groups a server listed, keeping the user's own.
    void dropListedGroups();
    void addRow(const QStringList& cells);
    void offerText(int col, const QString& text);
    // The Lines cell of a listed article, when it is still empty.
    void fillLines(const QString& article, const QString& lines);
    // Shares the viewport's width out to the columns by what they hold
    // (NewsReader::ColumnWidths): as the reader grows or shrinks, once its viewport is
    // first laid out, and after articles came.
    void fitColumns();
    // Sorts the articles by a column (a header click), ascending and descending in turn.
    void sortBy(int col);

    NntpSession m_session;
    FlexGrid* m_grid;
    std::unique_ptr<clsFormResize> m_resize;
    bool m_closing = false;
    int m_tab = 0;
    int m_dragOrigin = 2147483647;  // no drag under way
    QString m_shownArticle;         // the number of the article whose body was asked for last
    QString m_articlesServer;       // the server whose articles are listed ("" for none)
    QString m_groupsServer;         // the server whose groups are listed ("" for none)
    // A change of server dropped the connection: the next List or Connect reaches the
    // new server.
    bool m_reconnect = false;
    int m_sortAsc = 0;  // the last header-click sort of the articles: 1 ascending, 2 descending
    // The widest text of each column's articles is among these few, shaped when the
    // columns are fitted: the widest by their characters' own advances of the texts of
    // plain ASCII (a date, most names), and the longest by characters of the others.
    struct Candidate
    {
        QString text;
        int key = 0;  // pixels of the characters' own advances, or the count of characters
    };
    std::array<std::array<QList<Candidate>, 2>, 6> m_widest;  // [column][ASCII, other]
    std::shared_ptr<FontAdvances> m_advances;                 // of the grid's font
    QTimer* m_refit = nullptr;  // the columns fitted once articles stop coming for a moment
};
