/*
 * Builds the technical-graph window from TechGraphModel's captions and period labels and forwards
 * every edit to m_engine. After the engine changes its own state, sync() copies that state back
 * onto the widgets. The m_syncing flag keeps the change signals that sync itself raises from being
 * written into the engine again. Query runs the engine's query and then closes the window the same
 * way Cancel does.
 */
#include "weblinks/TechGraph.h"

#include "core/WindowEffects.h"
#include "platform/DialogKeys.h"
#include "platform/DoEvents.h"
#include "platform/SelectOnEntry.h"
#include "weblinks/PeriodSlider.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

TechGraph::TechGraph(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TechGraph"));
    setWindowTitle(QStringLiteral("Technical Graph Explorer"));
    // The window is deleted when it closes, so cmdCancel_Click's close() also ends this object.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionBox = new QVBoxLayout(options);
    const QStringList captions = TechGraphModel::optionCaptions();
    for (int i = 0; i < TechGraphModel::IndicatorCount; ++i) {
        auto* o = new QRadioButton(captions[i], options);
        o->setObjectName(QStringLiteral("optGraph_%1").arg(i));
        // The captured index lets one handler serve every radio button.
        connect(o, &QRadioButton::clicked, this, [this, i] { optGraph_Click(i); });
        optGraph[std::size_t(i)] = o;
        optionBox->addWidget(o);
    }

    auto* params = new QGridLayout;
    for (int i = 0; i < TechGraphModel::ParamCount; ++i) {
        lbl[std::size_t(i)] = new QLabel(QStringLiteral("----"), this);
        D[std::size_t(i)] = new QLineEdit(this);
        D[std::size_t(i)]->setObjectName(QStringLiteral("D_%1").arg(i));
        D[std::size_t(i)]->setMaximumWidth(70);
        SelectOnEntry(D[std::size_t(i)]);
        // textChanged also fires for the setText calls in sync; the guard keeps those from being
        // copied back as user input.
        connect(D[std::size_t(i)], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (!m_syncing)
                m_engine.setParamText(i, text);
        });
        params->addWidget(lbl[std::size_t(i)], i, 0);
        params->addWidget(D[std::size_t(i)], i, 1);
    }
    for (int i = 0; i < TechGraphModel::CheckCount; ++i) {
        chk[std::size_t(i)] = new QCheckBox(this);
        chk[std::size_t(i)]->setObjectName(QStringLiteral("chk_%1").arg(i));
        connect(chk[std::size_t(i)], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!m_syncing)
                m_engine.setCheckValue(i, on ? 1 : 0);
        });
        // Check boxes sit in the rows below the parameter rows and span both columns, for example
        // check 1 goes in row ParamCount + 1 = 5.
        params->addWidget(chk[std::size_t(i)], TechGraphModel::ParamCount + i, 0, 1, 2);
    }
    // The stretch row after the last check box keeps the boxes packed at the top.
    params->setRowStretch(TechGraphModel::ParamCount + TechGraphModel::CheckCount, 1);

    auto* period = new QGroupBox(QStringLiteral("Period"), this);
    m_periods = new PeriodSlider(TechGraphModel::periodLabels(), period);
    (new QVBoxLayout(period))->addWidget(m_periods);
    // Slider1 and lblTime point at the PeriodSlider's own widgets rather than at separate copies.
    Slider1 = m_periods->slider();
    for (std::size_t i = 0; i < lblTime.size(); ++i)
        lblTime[i] = m_periods->labels()[i];
    // valueChanged fires for programmatic moves as well as for the user's, so it is guarded like
    // the boxes.
    connect(Slider1, &QSlider::valueChanged, this, [this] {
        if (!m_syncing)
            Slider1_Scroll();
    });

    cmdQuery = new QPushButton(QStringLiteral("Query"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cmdQuery, &QPushButton::clicked, this, &TechGraph::cmdQuery_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &TechGraph::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdQuery);
    buttons->addWidget(cmdCancel);

    auto* top = new QHBoxLayout;
    top->addWidget(options);
    top->addLayout(params);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(period);
    main->addLayout(buttons);
    AnswerDialogKeys(*this, cmdCancel, cmdQuery);
}

void TechGraph::Form_Load()
{
    m_engine.Form_Load();
    // The engine loads first, so sync shows the Bollinger row's boxes and default texts.
    sync();
}

void TechGraph::optGraph_Click(int Index)
{
    m_engine.optGraph_Click(Index);
    sync();
}

void TechGraph::sync()
{
    // The flag is raised before any widget is written and lowered only after the last one.
    m_syncing = true;
    for (int i = 0; i < TechGraphModel::ParamCount; ++i) {
        const TechGraphModel::Param& p = m_engine.param(i);
        D[std::size_t(i)]->setVisible(p.visible);
        lbl[std::size_t(i)]->setVisible(p.visible);
        D[std::size_t(i)]->setText(p.text);
        lbl[std::size_t(i)]->setText(p.caption);
    }
    for (int i = 0; i < TechGraphModel::CheckCount; ++i) {
        const TechGraphModel::Check& c = m_engine.check(i);
        chk[std::size_t(i)]->setVisible(c.visible);
        chk[std::size_t(i)]->setText(c.caption);
        chk[std::size_t(i)]->setChecked(c.value == 1);
    }
    // Only a radio button whose checked state differs from the engine's option is touched.
    for (int i = 0; i < TechGraphModel::IndicatorCount; ++i)
        if (optGraph[std::size_t(i)]->isChecked() != (i == m_engine.selectedOption()))
            optGraph[std::size_t(i)]->setChecked(i == m_engine.selectedOption());
    Slider1->setToolTip(m_engine.sliderTip());
    m_syncing = false;
}

void TechGraph::Slider1_Scroll()
{
    m_engine.Slider1_Scroll(Slider1->value());
    // The tip is read after the engine has updated it for the new position.
    m_periods->showTip(m_engine.sliderTip());
}

void TechGraph::cmdQuery_Click()
{
    m_engine.cmdQuery_Click();
    // The engine opens the address first; the window then closes through the same path as Cancel.
    cmdCancel_Click();
}

void TechGraph::cmdCancel_Click()
{
    RollWindow(this, 25);
    close();
    DoEvents();
}
