#pragma once

#include "weblinks/ScrModel.h"

#include <QPixmap>
#include <QDialog>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The screener window "Tradewright Screen": eight option groups, the industry list
// and the query, reset, help and close buttons over a tiled background. Its
// criteria and address are ScrModel::Criteria's.
class Scr : public QDialog
{
    Q_OBJECT
public:
    explicit Scr(QWidget* owner = nullptr);

    void Form_Load();
    void cmdShow_Click();
    void cmdReset_Click();
    void cmdHelp_Click();
    void cmdclose_Click();
    // One handler for every option group: the clicked option becomes the group's
    // choice and the group is recoloured.
    void optionClick(int group, int Index);

    const ScrModel::Criteria& criteria() const { return m_criteria; }
    // The background tile (drawn, never loaded).
    static QPixmap BackgroundTile();

    std::array<QGroupBox*, ScrModel::GroupCount> Frame{};
    std::array<std::vector<QRadioButton*>, ScrModel::GroupCount> opt;
    QListWidget* lstIndestry = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;
    QLineEdit* Text1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncColours();

    ScrModel::Criteria m_criteria;
    QPixmap m_tile;
};
