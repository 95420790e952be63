/*
 * Shows one top-level window in which a ClsManip animates a picture with ripples, drawing into
 * Pictbox and also given the hidden Picture1 label. The constructor creates the manipulator and
 * hands it the window, both labels, the picture path and the starting frequency. The Start/Stop
 * button, a user move of the slider and Exit each end in a DoRipple call, with the button caption
 * chosen from running() just before. m_rippleFrq is the shared state: the slider writes it and
 * every DoRipple call passes it. The manipulator is released before the window closes, and every
 * handler copes with its absence.
 */
#include "GRP.h"

#include "core/ClsManip.h"
#include "core/WindowEffects.h"
#include "platform/AppPath.h"
#include "platform/DialogKeys.h"
#include "platform/SelectOnEntry.h"
#include "platform/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

// QPointer clears itself when the window is deleted (it deletes itself on close), so the next
// ShowRelax builds a fresh window.
QPointer<GRP> g_instance;

// The picture box is 5085 x 2205 twips.
constexpr int kPictW = 339;
constexpr int kPictH = 147;

bool running(const ClsManip* manip)
{
    // Copes with null: once cmdClose_Click has reset the manipulator, every caller sees false.
    return manip && manip->IsPlay() == QLatin1String("False");
}

}  // namespace

QString GRP::PictureFile()
{
    const QString local = AppPath() + QStringLiteral("\\dollar.gif");
    if (FileExists(local))
        return local;
    // The fallback is the copy compiled into the Qt resources.
    return QStringLiteral(":/dollar.gif");
}

GRP::GRP(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("GRP"));
    setWindowTitle(QStringLiteral("Relax"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Leaves room for the picture, the slider column to its right and the button row below it.
    setFixedSize(kPictW + 60, kPictH + 56);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(8, 8, kPictW, kPictH);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->hide();
    Pictbox = new QLabel(this);
    Pictbox->setObjectName(QStringLiteral("Pictbox"));
    Pictbox->setGeometry(8, 8, kPictW, kPictH);
    Pictbox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Pictbox->setFrameShape(QFrame::Box);

    Slider1 = new QSlider(Qt::Vertical, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(kPictW + 20, 8, 30, kPictH);
    Slider1->setRange(1, 10);
    Slider1->setValue(1);
    Slider1->setTickPosition(QSlider::TicksRight);
    Slider1->setToolTip(QStringLiteral("Speed"));

    Command1 = new QPushButton(QStringLiteral("Start"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(8, kPictH + 18, 90, 28);
    cmdClose = new QPushButton(QStringLiteral("E&xit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Close"));
    cmdClose->setGeometry(106, kPictH + 18, 90, 28);
    Text1 = new QLineEdit(QStringLiteral("0.4"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(kPictW - 52, kPictH + 20, 60, 24);
    SelectOnEntry(Text1);

    // Form_Load.
    m_manip = std::make_unique<ClsManip>();
    // Matches the slider's starting value 1 as Slider1_Change computes it: 1 / 10.
    m_rippleFrq = 1.0f / 10.0f;
    m_manip->IntCls(this, Pictbox, Picture1);
    m_manip->IntRipple(PictureFile(), m_rippleFrq);

    connect(Command1, &QPushButton::clicked, this, &GRP::Command1_Click);
    connect(cmdClose, &QPushButton::clicked, this, &GRP::cmdClose_Click);
    // actionTriggered fires only for user moves of the slider, not for setValue, so only dragging
    // or paging it reaches Slider1_Scroll.
    connect(Slider1, &QSlider::actionTriggered, this, [this](int) { Slider1_Scroll(); });
    connect(Slider1, &QSlider::valueChanged, this, &GRP::Slider1_Change);
    AnswerDialogKeys(*this, cmdClose);
}

GRP::~GRP() = default;

GRP* GRP::ShowRelax(QWidget* owner)
{
    if (!g_instance) {
        g_instance = new GRP(owner);
        // Over the window it is asked from, as the program's other tool windows open;
        // once open it stays where the user leaves it.
        if (owner)
            CentreOver(*g_instance, *owner->window());
        else
            CentreOnScreen(*g_instance);
    }
    // Runs for a new window and an open one alike, so a second request brings the open window to
    // the front.
    g_instance->show();
    g_instance->raise();
    g_instance->activateWindow();
    return g_instance;
}

void GRP::Command1_Click()
{
    if (!m_manip)
        return;
    // The caption is chosen from the state before DoRipple runs; the single call that follows does
    // the switch.
    if (!running(m_manip.get()))
        Command1->setText(QStringLiteral("Stop"));
    else
        Command1->setText(QStringLiteral("Start"));
    m_manip->DoRipple(m_rippleFrq);
}

void GRP::Slider1_Scroll()
{
    // Moving the slider during the animation resets the caption to Start after one DoRipple call,
    // so the next Start passes the new m_rippleFrq.
    if (running(m_manip.get())) {
        Command1->setText(QStringLiteral("Start"));
        m_manip->DoRipple(m_rippleFrq);
    }
}

void GRP::Slider1_Change(int value)
{
    // The slider range 1..10 maps to 0.1..1.0; for example, value 4 gives 0.4.
    m_rippleFrq = float(value) / 10.0f;
}

void GRP::cmdClose_Click()
{
    // A running animation gets one last DoRipple call before the roll-up and the release below.
    if (running(m_manip.get()))
        m_manip->DoRipple(m_rippleFrq);
    RollWindow(this, 25);
    // Released before close, so later handler calls find null and do nothing.
    m_manip.reset();
    close();
}
