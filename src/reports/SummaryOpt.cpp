/*
 * Puts the summary chooser on screen around a SummaryChoice engine. It holds one check box per
 * catalogue caption, laid in two columns inside a scroll area, a two-line note label and two
 * buttons. Values move between the boxes and the engine through showValues and takeValues. During
 * Generate the dialog serves as the build's Progress: caption writes to the note label and pass
 * lets events run.
 */
#include "reports/SummaryOpt.h"

#include "core/WindowEffects.h"
#include "platform/DoEvents.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

SummaryOpt::SummaryOpt(const summary::SummarySections& sections, QWidget* owner) : QDialog(owner), m_engine(sections)
{
    setObjectName(QStringLiteral("SummaryOpt"));
    setWindowTitle(QStringLiteral("Summary"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("What do you want to see?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* boxesPage = new QWidget;
    auto* boxes = new QGridLayout(boxesPage);
    boxes->setContentsMargins(0, 0, 0, 0);
    const QStringList captions = SummaryChoice::Captions(sections.catalogue().rows());
    // Rows per column, rounded up: 19 captions give 10 rows, so box i sits at row i % 10 and
    // column i / 10, and the second column holds 9 boxes.
    const int rows = (int(captions.size()) + 1) / 2;
    for (int i = 0; i < captions.size(); ++i) {
        auto* box = new QCheckBox(captions.at(i), boxesPage);
        box->setObjectName(QStringLiteral("chk(%1)").arg(i));
        chk.push_back(box);
        boxes->addWidget(box, i % rows, i / rows);
    }
    boxArea = new QScrollArea(this);
    boxArea->setObjectName(QStringLiteral("boxArea"));
    boxArea->setFrameShape(QFrame::NoFrame);
    // The page follows the area's size; with the horizontal bar off, only a vertical bar can
    // appear.
    boxArea->setWidgetResizable(true);
    boxArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    boxArea->setWidget(boxesPage);
    lbl1 = new QLabel(SummaryChoice::NoteText(), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setWordWrap(true);
    // Room for two lines whatever the section's progress text: the window keeps its
    // size (and its place on the screen) while a page is built.
    lbl1->setFixedHeight(2 * lbl1->fontMetrics().lineSpacing() + lbl1->contentsMargins().top() +
                         lbl1->contentsMargins().bottom());
    cndGenerate = new QPushButton(QStringLiteral("Generate"), this);
    cndGenerate->setObjectName(QStringLiteral("cndGenerate"));
    cndGenerate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cndGenerate, &QPushButton::clicked, this, &SummaryOpt::cndGenerate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &SummaryOpt::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cndGenerate);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(boxArea, 1);
    main->addWidget(lbl1);
    main->addLayout(buttons);
    // Called last, since showValues needs every box to be in chk.
    Form_Load();
}

void SummaryOpt::FitInto(const QSize& room)
{
    adjustSize();
    // Nothing changes when the natural size fits or when room has no height.
    if (height() <= room.height() || room.height() <= 0)
        return;
    // The boxes scroll; the window widens by the scroll bar so no caption is cut.
    const int bar = boxArea->verticalScrollBar()->sizeHint().width();
    setMaximumHeight(room.height());
    // For example, width 400 with a 17-pixel bar becomes 417 in a 1000-wide room but stays 400 in
    // a 300-wide one, so the window never gets narrower.
    resize(std::min(width() + bar, std::max(room.width(), width())), room.height());
}

void SummaryOpt::Form_Load()
{
    m_engine.LoadOptions();
    showValues();
}

void SummaryOpt::showValues()
{
    for (int i = 0; i < int(chk.size()); ++i) {
        QCheckBox* box = chk[static_cast<std::size_t>(i)];
        const int v = m_engine.value(i);
        // Only a stored 2 makes the box tristate, so the user can set the grey state only on a box
        // that was grey.
        box->setTristate(v == 2);
        box->setCheckState(v == 2 ? Qt::PartiallyChecked : v == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void SummaryOpt::takeValues()
{
    for (int i = 0; i < int(chk.size()); ++i) {
        const Qt::CheckState s = chk[static_cast<std::size_t>(i)]->checkState();
        m_engine.setValue(i, s == Qt::PartiallyChecked ? 2 : s == Qt::Checked ? 1 : 0);
    }
}

void SummaryOpt::cndGenerate_Click()
{
    takeValues();
    const bool done = m_engine.cndGenerate_Click(*this);
    // Shown again because CheckOptions may have ticked box 0.
    showValues();
    if (done)
        cmdCancel_Click();
}

void SummaryOpt::cmdCancel_Click()
{
    RollWindow(this, 25);
    DoEvents();
    done(QDialog::Rejected);
}

void SummaryOpt::caption(const QString& text)
{
    lbl1->setText(text);
    // Painted at once, because the build holds the thread between pass calls.
    lbl1->repaint();
}

void SummaryOpt::pass()
{
    DoEvents();
}
