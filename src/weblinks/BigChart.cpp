/*
 * Gives the Chart Explorer dialog, a thin widget layer over the ChartExplorer engine held in
 * m_engine. Each user action (a list choice, a slider move, a button, an edit) is passed to the
 * engine first, and then sync() copies the engine's state back into the widgets. That state is the
 * list entries and selections, the moving-average text, the slider position and tip, and the Save
 * button's state. While sync runs, m_syncing is true, so the signals that sync's own changes fire
 * are not sent back to the engine. The combo boxes stay empty until Form_Load has the engine load
 * and then syncs.
 */
#include "weblinks/BigChart.h"

#include "core/WindowEffects.h"
#include "platform/DialogKeys.h"
#include "platform/DoEvents.h"
#include "platform/SelectOnEntry.h"
#include "weblinks/PeriodSlider.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

BigChart::BigChart(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("BigChart"));
    setWindowTitle(QStringLiteral("Chart Explorer"));
    // Each close(), after Query or Cancel, destroys the dialog, so an instance is never reused.
    setAttribute(Qt::WA_DeleteOnClose);

    // Each combo is stored in lists under its List value, so sync can walk them by index, and the
    // captured list tells the engine which one was clicked.
    const auto combo = [this](ChartExplorer::List list, const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        lists[list] = c;
        connect(c, &QComboBox::activated, this, [this, list](int index) {
            if (m_syncing)
                return;
            m_engine.listClick(list, index);
            sync();
        });
        return c;
    };
    cboBack = combo(ChartExplorer::Back, "cboBack");
    cboDisp = combo(ChartExplorer::Disp, "cboDisp");
    cboFrq = combo(ChartExplorer::Frq, "cboFrq");
    cboIndex = combo(ChartExplorer::Index, "cboIndex");
    cboLow = combo(ChartExplorer::Low, "cboLow");
    cboMove = combo(ChartExplorer::Move, "cboMove");
    cboSize = combo(ChartExplorer::Size, "cboSize");
    cboUp = combo(ChartExplorer::Up, "cboUp");

    // The period slider with its captions below it.
    auto* periods = m_periods = new PeriodSlider(ChartExplorer::periodLabels(), this);
    Slider1 = periods->slider();
    for (std::size_t i = 0; i < lblTime.size(); ++i)
        lblTime[i] = periods->labels()[i];
    // valueChanged fires both for user drags and for sync's own setValue; the guard keeps sync
    // from calling the engine again in a loop.
    connect(Slider1, &QSlider::valueChanged, this, [this] {
        if (!m_syncing)
            Slider1_Scroll();
    });
    auto* frequency = new QHBoxLayout;
    frequency->addWidget(new QLabel(QStringLiteral("Frequency:"), this));
    frequency->addWidget(cboFrq);
    frequency->addStretch();

    auto* style = new QGroupBox(QStringLiteral("ChartStyle"), this);
    auto* styleForm = new QFormLayout(style);
    styleForm->addRow(QStringLiteral("Price Display:"), cboDisp);
    styleForm->addRow(QStringLiteral("Chart Background:"), cboBack);
    styleForm->addRow(QStringLiteral("Chart Size:"), cboSize);

    txtMaval = new QLineEdit(QStringLiteral("9"), this);
    txtMaval->setObjectName(QStringLiteral("txtMaval"));
    txtMaval->setMaximumWidth(60);
    SelectOnEntry(txtMaval);
    txtSbl = new QLineEdit(this);
    txtSbl->setObjectName(QStringLiteral("txtSbl"));
    txtMaval->installEventFilter(this);
    txtSbl->installEventFilter(this);
    // When the engine keeps a text different from the one typed, sync writes the engine's text
    // back into the box; the textChanged this causes is ignored by the guard.
    connect(txtMaval, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_syncing)
            return;
        m_engine.txtMaval_Change(text);
        if (txtMaval->text() != m_engine.txtMaval())
            sync();
    });
    // This edit has no guard and no sync, because sync never writes txtSbl and so cannot fire this
    // signal.
    connect(txtSbl, &QLineEdit::textChanged, this, [this](const QString& text) { m_engine.txtSbl_Change(text); });

    auto* indicators = new QGroupBox(QStringLiteral("Indicators"), this);
    auto* indicatorForm = new QFormLayout(indicators);
    indicatorForm->addRow(QStringLiteral("Upper Indicators:"), cboUp);
    indicatorForm->addRow(QStringLiteral("Lower Indicators:"), cboLow);
    indicatorForm->addRow(QStringLiteral("Moving Averages:"), cboMove);
    indicatorForm->addRow(QStringLiteral("Value:"), txtMaval);

    auto* compare = new QGroupBox(QStringLiteral("CompareTo"), this);
    auto* compareForm = new QFormLayout(compare);
    compareForm->addRow(QStringLiteral("Index:"), cboIndex);
    compareForm->addRow(QStringLiteral("Symbol:"), txtSbl);

    cmdQuery = new QPushButton(QStringLiteral("&Query"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdReset = new QPushButton(QStringLiteral("&Reset"), this);
    cmdSave = new QPushButton(QStringLiteral("&Save Option"), this);
    connect(cmdQuery, &QPushButton::clicked, this, &BigChart::cmdQuery_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &BigChart::cmdCancel_Click);
    connect(cmdReset, &QPushButton::clicked, this, &BigChart::cmdReset_Click);
    connect(cmdSave, &QPushButton::clicked, this, &BigChart::cmdSave_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdQuery, cmdCancel, cmdReset, cmdSave})
        buttons->addWidget(b);

    auto* middle = new QHBoxLayout;
    middle->addWidget(style);
    middle->addWidget(indicators);
    middle->addWidget(compare);
    auto* main = new QVBoxLayout(this);
    main->addWidget(periods);
    main->addLayout(frequency);
    main->addLayout(middle);
    main->addLayout(buttons);
    AnswerDialogKeys(*this, cmdCancel, cmdQuery);
}

void BigChart::Form_Load()
{
    m_engine.Form_Load();
    sync();
}

void BigChart::sync()
{
    // Everything between here and the reset is a change made by code, and the slots must not
    // forward it to the engine.
    m_syncing = true;
    for (int k = 0; k < ChartExplorer::ListCount; ++k) {
        QComboBox* c = lists[std::size_t(k)];
        const QStringList entries = m_engine.entries(ChartExplorer::List(k));
        QStringList now;
        for (int i = 0; i < c->count(); ++i)
            now << c->itemText(i);
        // The items are rebuilt only when the engine's list differs from what is shown, while the
        // selection is set again on every sync.
        if (now != entries) {
            c->clear();
            c->addItems(entries);
        }
        c->setCurrentIndex(m_engine.listIndex(ChartExplorer::List(k)));
    }
    if (txtMaval->text() != m_engine.txtMaval())
        txtMaval->setText(m_engine.txtMaval());
    // Setting the slider emits valueChanged only when the value changes, and that emission is
    // ignored while m_syncing is true.
    Slider1->setValue(m_engine.sliderPosition());
    Slider1->setToolTip(m_engine.sliderTip());
    cmdSave->setEnabled(m_engine.saveEnabled());
    m_syncing = false;
}

// The engine takes the new position first, so both sync and the tip shown here already reflect the
// period it chose.
void BigChart::Slider1_Scroll()
{
    m_engine.Slider1_Scroll(Slider1->value());
    sync();
    m_periods->showTip(m_engine.sliderTip());
}

void BigChart::cmdQuery_Click()
{
    // The engine opens the chart before the dialog closes, and it is closed the same way as
    // Cancel.
    m_engine.OpenChart();
    cmdCancel_Click();
}

void BigChart::cmdCancel_Click()
{
    RollWindow(this, 25);
    close();
}

void BigChart::cmdReset_Click()
{
    m_engine.ResetChartOptions();
    sync();
}

void BigChart::cmdSave_Click()
{
    m_engine.cmdSave_Click();
    sync();
}

bool BigChart::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering either text box is reported to the engine, and only the Save button is
    // refreshed, without a full sync; the event is still passed on, not consumed.
    if (event->type() == QEvent::FocusIn && (watched == txtMaval || watched == txtSbl)) {
        m_engine.textGotFocus();
        cmdSave->setEnabled(m_engine.saveEnabled());
    }
    return QDialog::eventFilter(watched, event);
}
