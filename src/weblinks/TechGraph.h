#pragma once

#include "weblinks/TechGraphModel.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class PeriodSlider;

// The technical-graph window "Technical Graph Explorer": eleven indicator options,
// their parameter and check boxes, the period slider, "Query" and "Cancel". Its
// rules are TechGraphModel's.
class TechGraph : public QDialog
{
    Q_OBJECT
public:
    explicit TechGraph(QWidget* owner = nullptr);

    void Form_Load();
    void optGraph_Click(int Index);
    void Slider1_Scroll();
    void cmdQuery_Click();
    void cmdCancel_Click();

    TechGraphModel& engine() { return m_engine; }

    std::array<QRadioButton*, TechGraphModel::IndicatorCount> optGraph{};
    std::array<QLineEdit*, TechGraphModel::ParamCount> D{};
    std::array<QLabel*, TechGraphModel::ParamCount> lbl{};
    std::array<QCheckBox*, TechGraphModel::CheckCount> chk{};
    QSlider* Slider1 = nullptr;
    std::array<QLabel*, TechGraphModel::SliderMax + 1> lblTime{};
    QPushButton* cmdQuery = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void sync();

    TechGraphModel m_engine;
    PeriodSlider* m_periods = nullptr;
    bool m_syncing = false;
};
