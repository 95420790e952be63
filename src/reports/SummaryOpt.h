#pragma once

#include "reports/SummaryChoice.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The summary chooser: a check box per box of the catalogue (nineteen), the note label that shows each
// section's progress, Generate and Cancel. Its logic is SummaryChoice's.
class SummaryOpt final : public QDialog, private summary::Progress
{
public:
    // sections: the program's, which outlive the window.
    explicit SummaryOpt(const summary::SummarySections& sections, QWidget* owner = nullptr);

    void Form_Load();
    // Lays the window out no taller than room (the room a window's frame has on its
    // screen, WindowPlacement's RoomOnScreen): on a short screen the boxes scroll.
    void FitInto(const QSize& room);
    void cndGenerate_Click();
    void cmdCancel_Click();

    QLabel* Label1 = nullptr;
    QScrollArea* boxArea = nullptr;  // the boxes, scrolled on a short screen
    std::vector<QCheckBox*> chk;
    QLabel* lbl1 = nullptr;
    QPushButton* cndGenerate = nullptr;
    QPushButton* cmdCancel = nullptr;

    SummaryChoice& engine() { return m_engine; }

private:
    void caption(const QString& text) override;
    void pass() override;
    // Boxes from the engine, and back.
    void showValues();
    void takeValues();

    SummaryChoice m_engine;
};
