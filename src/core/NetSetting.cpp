/*
 * Builds the first-run network dialog and moves its values between the controls and
 * NetSettingStore. ShowFirstRun goes through init, which waits g_initDelayMs, closes the splash,
 * fills the boxes from Load and marks the first run done, and then shows the dialog centred. The
 * two check boxes write their setting as soon as they are clicked. The Close button writes
 * everything through StoreOnClose, rolls the window up, runs the afterClose callback and closes. A
 * file-local QPointer tracks the loaded dialog for instance().
 */
#include "core/NetSetting.h"

#include "core/SplashProgress.h"
#include "core/WindowEffects.h"
#include "platform/DialogKeys.h"
#include "platform/WindowPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How many milliseconds init waits; SetInitDelay changes it, and negative values become 0.
int g_initDelayMs = 2000;

QPointer<NetSetting>& netInstance()
{
    // A function-local static, created on first use.
    static QPointer<NetSetting> w;
    return w;
}

}  // namespace

void NetSetting::SetInitDelay(int ms)
{
    g_initDelayMs = ms < 0 ? 0 : ms;
}

NetSetting* NetSetting::instance()
{
    return netInstance();
}

NetSetting::NetSetting(std::function<void()> afterClose)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      m_afterClose(std::move(afterClose))
{
    setObjectName(QStringLiteral("NetSetting"));
    // The dialog has no parent and is deleted on close; the destructor then clears netInstance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tradewright Setting"));
    // Registered at construction, so instance() finds the window even before init has filled it.
    netInstance() = this;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    outer->setSpacing(10);

    auto* intro =
        new QLabel(QStringLiteral("Tradewright uses these servers to send your mail and read the newsgroups."), this);
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    Label1 = new QLabel(QStringLiteral("Enter your Email server (e.g. mail.example.com):"), this);
    Label2 = new QLabel(QStringLiteral("Enter your news server (e.g. news.example.com):"), this);
    Label3 = new QLabel(QStringLiteral("Enter your Email address (e.g. you@example.com):"), this);
    QLabel* const labels[] = {Label1, Label2, Label3};
    // txtData index i pairs with labels[i]: 0 is the mail server, 1 the news server and 2 the
    // user's address. fill and values use the same order.
    for (int i = 0; i < 3; ++i) {
        txtData[i] = new QLineEdit(this);
        txtData[i]->setObjectName(QStringLiteral("txtData%1").arg(i));
        txtData[i]->setMinimumWidth(220);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(txtData[i], i, 1);
    }
    outer->addLayout(grid);

    Check1 = new QCheckBox(QStringLiteral("Prompt me to dial when connection is neaded"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    outer->addWidget(Check1);

    auto* proxyRow = new QHBoxLayout;
    chkProxy = new QCheckBox(QStringLiteral("Use proxy server:"), this);
    chkProxy->setObjectName(QStringLiteral("chkProxy"));
    txtProxy = new QLineEdit(this);
    txtProxy->setObjectName(QStringLiteral("txtProxy"));
    txtProxy->setPlaceholderText(QStringLiteral("host:port"));
    proxyRow->addWidget(chkProxy);
    proxyRow->addWidget(txtProxy, 1);
    outer->addLayout(proxyRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdclose = new QPushButton(QStringLiteral("&Close"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    buttons->addWidget(cmdclose);
    outer->addLayout(buttons);

    // Stays disabled until fill or a click on chkProxy marks the proxy as used.
    txtProxy->setEnabled(false);

    // clicked, not toggled: filling the boxes at load writes nothing.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(chkProxy, &QCheckBox::clicked, this, [this] { chkProxy_Click(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] { cmdclose_Click(); });
    AnswerDialogKeys(*this, cmdclose, cmdclose);
}

NetSetting::~NetSetting()
{
    // Cleared only when the registry still points here, so a newer window that replaced this one
    // stays registered.
    if (netInstance() == this)
        netInstance() = nullptr;
}

void NetSetting::ShowFirstRun(SplashProgress& splash)
{
    // If the window is deleted during the wait, the show step returns without touching it.
    QPointer<NetSetting> self(this);
    init(splash, [self] {
        if (!self)
            return;
        // The size is settled first so that CentreOnScreen centres the final frame.
        self->adjustSize();
        CentreOnScreen(*self);
        self->show();
        self->raise();
        self->activateWindow();
    });
}

void NetSetting::init(SplashProgress& splash, std::function<void()> then)
{
    // The splash stays on screen a little longer before this window replaces it.
    QTimer::singleShot(g_initDelayMs, this, [this, &splash, then] {
        // The timer's context is this window: if the window is destroyed before the timer fires,
        // none of this runs and splash is never touched.
        splash.close();  // unloads on the next turn of the loop, after `then` showed us
        // Filled before the first run is marked done and before `then` shows the window, so the
        // window never appears empty.
        fill(NetSettingStore::Load());
        NetSettingStore::MarkFirstRunDone();
        if (then)
            then();
    });
}

void NetSetting::fill(const NetSettingStore::Values& v)
{
    txtData[1]->setText(v.newsServer);
    txtData[0]->setText(v.emailServer);
    txtData[2]->setText(v.email);
    Check1->setChecked(v.prompt);
    chkProxy->setChecked(v.proxyE);
    txtProxy->setText(v.proxy);
    // The proxy box can be edited exactly when the stored choice ticks it.
    txtProxy->setEnabled(v.proxyE);
}

NetSettingStore::Values NetSetting::values() const
{
    NetSettingStore::Values v;
    v.emailServer = txtData[0]->text();
    v.newsServer = txtData[1]->text();
    v.email = txtData[2]->text();
    v.prompt = Check1->isChecked();
    v.proxyE = chkProxy->isChecked();
    v.proxy = txtProxy->text();
    return v;
}

void NetSetting::Check1_Click()
{
    // Written at the click rather than at Close, so the choice survives a close by the window
    // frame.
    NetSettingStore::StorePrompt(Check1->isChecked());
}

void NetSetting::chkProxy_Click()
{
    txtProxy->setEnabled(chkProxy->isChecked());
    // The box is enabled to match the tick before the flag is stored.
    NetSettingStore::StoreProxyE(chkProxy->isChecked());
}

void NetSetting::cmdclose_Click()
{
    // A second press while the first is still being handled does nothing, so the values are stored
    // and afterClose runs only once.
    if (m_closing)
        return;
    m_closing = true;
    // Stored before the roll-up and before afterClose, so whatever afterClose opens already reads
    // the new settings.
    NetSettingStore::StoreOnClose(values());
    QPointer<NetSetting> self(this);
    // Copied to a local, because afterClose may leave this window deleted and the member with it.
    auto afterClose = m_afterClose;
    RollWindow(this, 25);
    // The questionnaire shows before this window goes, so the program is never
    // left without a window in between.
    if (afterClose)
        afterClose();
    // close() runs only if neither the roll-up nor afterClose has deleted the window.
    if (self)
        self->close();
}
