/*
 * Builds the feedback questionnaire dialog and runs its close sequence. One window at a time is
 * tracked through a guarded pointer that the constructor sets and the destructor clears.
 * ShowThanks makes a new window whenever none exists or the current one is unloading. The
 * constructor lays out the widgets and calls Form_Load, which fills the lists and ticks the prompt
 * box from the stored setting. Closing, by the button or the frame, queues the answers through
 * ThanksFeedback::SendData, loads the portfolio, emits mainWindowWanted and rereads the stocks;
 * m_closing and m_unloading keep the sequence from running twice.
 */
#include "services/Thanks.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "core/WindowEffects.h"
#include "platform/DialogKeys.h"
#include "platform/RuntimeError.h"
#include "platform/WindowPlacement.h"
#include "stockdata/Portfolio.h"
#include "stockdata/Stocks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

QPointer<Thanks>& thanksInstance()
{
    // QPointer turns null when the window is deleted, which WA_DeleteOnClose does on close, so a
    // deleted window is never handed out.
    static QPointer<Thanks> w;
    return w;
}


void logFailure(const std::exception& e, const QString& tag)
{
    // A RuntimeError is logged with its own number and source; any other exception is logged as
    // its text, with number 0 and source "Tradewright".
    if (const auto* re = dynamic_cast<const RuntimeError*>(&e))
        LogError(*re, tag, false);
    else
        LogError(QString::fromLocal8Bit(e.what()), 0.0f, QStringLiteral("Tradewright"), tag, false);
}

QComboBox* makeList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxVisibleItems(16);
    return box;
}

}  // namespace

Thanks* Thanks::ShowThanks()
{
    Thanks* w = thanksInstance();
    // A window marked unloading is closing and will be deleted, so a fresh one is built; its
    // constructor points the instance at itself and leaves the old one to finish.
    if (!w || w->m_unloading) {
        w = new Thanks;
        w->adjustSize();
        CentreOnScreen(*w);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

Thanks* Thanks::instance()
{
    Thanks* w = thanksInstance();
    return (w && !w->m_unloading) ? w : nullptr;
}

ThanksEvents& Thanks::events()
{
    // One object serves the program's whole run, so connections made at start reach every
    // questionnaire, including ones created later.
    static ThanksEvents events;
    return events;
}

Thanks::Thanks() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Thanks"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Thank You"));
    // This is set before Form_Load runs, so instance() already answers with this window while its
    // lists fill.
    thanksInstance() = this;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(8);

    Label7 = new QLabel(QStringLiteral("Thank you for choosing Tradewright. The fastest and smarter way to collect "
                                       "finance information from the web"),
                        this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    QFont big = Label7->font();
    big.setBold(true);
    // Example: a 9-point default becomes 10.35 points.
    big.setPointSizeF(big.pointSizeF() * 1.15);
    Label7->setFont(big);
    outer->addWidget(Label7);

    Label8 = new QLabel(QStringLiteral("In order to better serve you and help us keep Tradewright up-to-date, Please "
                                       "answer these few questions:"),
                        this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setWordWrap(true);
    outer->addWidget(Label8);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);

    cboGroup = makeList(this, "cboGroup");
    cboGender = makeList(this, "cboGender");
    cboCountry = makeList(this, "cboCountry");
    txtZip = new QLineEdit(this);
    txtZip->setObjectName(QStringLiteral("txtZip"));
    cboPar = makeList(this, "cboPar");
    cboWhere = makeList(this, "cboWhere");

    // Each pair becomes one grid row, question in column 0 and control in column 1, in this order;
    // Comments takes the row after the last.
    const std::pair<const char*, QWidget*> questions[] = {
        {"What is your age group?", cboGroup},
        {"What is your gender?", cboGender},
        {"What country you live in?", cboCountry},
        {"Zip Code?", txtZip},
        {"Have you purchased anything on the Internet before?", cboPar},
        {"Where did you hear about us? ", cboWhere},
    };
    int row = 0;
    for (const auto& [question, control] : questions) {
        grid->addWidget(new QLabel(QString::fromLatin1(question), this), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Comments:"), this), row, 0, Qt::AlignTop);
    txtComments = new QPlainTextEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setFixedHeight(72);
    grid->addWidget(txtComments, row, 1);
    grid->setColumnMinimumWidth(1, 230);
    body->addLayout(grid, 1);

    auto* side = new QVBoxLayout;
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setPlainText(QStringLiteral("The information you provide will be \nheld in strict confidence.\nFor more "
                                       "information, please see our \nInternet privacy policy\n"));
    Text2->setFixedSize(280, 96);
    // With no wrap and a fixed size, the text's own line breaks are the only ones.
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setFrameShape(QFrame::NoFrame);
    Text2->setStyleSheet(QStringLiteral("background: transparent; color: #404040;"));
    side->addWidget(Text2);
    Label6 = new QLabel(QStringLiteral("Private Policy"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));
    side->addWidget(Label6);
    side->addStretch(1);
    body->addLayout(side);
    outer->addLayout(body);

    // Holds the user's address while the message is built; never shown.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVisible(false);

    auto* bottom = new QHBoxLayout;
    chkPrompt = new QCheckBox(QStringLiteral("Don't Show this massage anymore."), this);
    chkPrompt->setObjectName(QStringLiteral("chkPrompt"));
    bottom->addWidget(chkPrompt);
    bottom->addStretch(1);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    bottom->addWidget(cmdClose);
    outer->addLayout(bottom);

    // Every change of the box is stored, the one made by the load included.
    connect(chkPrompt, &QCheckBox::toggled, this, [this] { chkPrompt_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdclose_Click(); });
    AnswerDialogKeys(*this, cmdClose, cmdClose);

    // Form_Load runs after the toggled connection, so a stored tick is saved back as "1". toggled
    // fires only on a change, so a value that leaves the box clear triggers no save.
    Form_Load();
}

Thanks::~Thanks()
{
    // The instance is cleared only when it still points here: a newer window made while this one
    // unloaded keeps its place.
    if (thanksInstance() == this)
        thanksInstance() = nullptr;
}

void Thanks::Form_Load()
{
    try {
        const QString stored = Settings::GetSetting(QString::fromLatin1(Settings::Thanks));
        chkPrompt->setChecked(ThanksFeedback::PromptTicked(stored));
        const std::pair<QComboBox*, const QStringList*> lists[] = {
            {cboGroup, &ThanksFeedback::AgeGroups()},  {cboGender, &ThanksFeedback::Genders()},
            {cboPar, &ThanksFeedback::Purchases()},    {cboCountry, &ThanksFeedback::Countries()},
            {cboWhere, &ThanksFeedback::WhereHeard()},
        };
        for (const auto& [box, items] : lists) {
            box->addItems(*items);
            // An unanswered question therefore reads as empty text in answers().
            box->setCurrentIndex(-1);  // nothing chosen until the user picks
        }
    } catch (const std::exception& e) {
        // A failure is logged and the constructor goes on, leaving the lists filled as far as they
        // got.
        logFailure(e, QStringLiteral("Thanks_Form_Load"));
    }
}

void Thanks::chkPrompt_Click()
{
    Settings::SaveSetting(QString::fromLatin1(Settings::Thanks),
                          chkPrompt->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

ThanksFeedback::Answers Thanks::answers() const
{
    ThanksFeedback::Answers a;
    a.group = cboGroup->currentText();
    a.gender = cboGender->currentText();
    a.country = cboCountry->currentText();
    a.zip = txtZip->text();
    a.par = cboPar->currentText();
    a.where = cboWhere->currentText();
    // The box keeps line breaks as LF; the mail text uses CR LF throughout.
    a.comments = txtComments->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return a;
}

bool Thanks::SendData()
{
    try {
        QString email;
        // ThanksFeedback fills email; it goes into the hidden Text1 only when the answers were
        // queued.
        const bool queued = ThanksFeedback::SendData(answers(), &email);
        if (queued)
            Text1->setText(email);
        return queued;
    } catch (const std::exception& e) {
        logFailure(e, QStringLiteral("Thanks_SendData"));
        return false;
    }
}

void Thanks::queueLoadAndShow()
{
    // SendData's result is not checked, so an unqueued answer set still lets the portfolio load
    // and the main window open. Events are handled between steps so that each step's effects show.
    SendData();
    QCoreApplication::processEvents();
    LoadPortfolio();
    QCoreApplication::processEvents();
    // The main window shows (or comes to the front) before this one goes.
    emit events().mainWindowWanted();
    QCoreApplication::processEvents();
}

void Thanks::cmdclose_Click()
{
    // A second press while the sequence runs, or any press after unloading, does nothing.
    if (m_closing || m_unloading)
        return;
    m_closing = true;
    try {
        queueLoadAndShow();
    } catch (const std::exception& e) {
        logFailure(e, QStringLiteral("Thanks_cmdclose_Click"));
        // m_closing is cleared so the button can be pressed again; the window stays open and
        // nothing is reloaded.
        m_closing = false;
        return;
    }
    // The frame may close and delete the window while it rolls up; self then turns null, and only
    // the static reloadSet runs after that.
    QPointer<Thanks> self(this);
    RollWindow(this, 25);
    if (self) {
        self->m_unloading = true;
        self->close();
    }
    reloadSet();
}

void Thanks::closeEvent(QCloseEvent* event)
{
    // The close is always accepted, so the window is deleted on every path.
    event->accept();
    if (m_unloading || m_closing) {
        // Unloading at the end of the close sequence, or the frame closed the
        // window while it rolled up: the sequence finishes without it.
        m_unloading = true;
        return;
    }
    // The window frame's close does the Close button's work (without the roll),
    // so the answers are queued and the main window opens: the program never goes
    // on with no window.
    m_unloading = true;
    try {
        queueLoadAndShow();
    } catch (const std::exception& e) {
        logFailure(e, QStringLiteral("Thanks_cmdclose_Click"));
        // On failure the stocks are not reread, but the accepted close still deletes the window.
        return;
    }
    reloadSet();
}

void Thanks::reloadSet()
{
    try {
        ReadStocks();
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        // Errors are logged under the close handler's tag, whichever path called this.
        logFailure(e, QStringLiteral("Thanks_cmdclose_Click"));
    }
}
