#pragma once

#include "sheets/GridLayout.h"

namespace test {

// The main grid's drop marker as the drag handlers leave it.
class RecordedSplitBar final : public SplitBar
{
public:
    bool Visible = false;
    int Left = 0;
    void setVisible(bool visible) override { Visible = visible; }
    void setLeft(int twips) override { Left = twips; }
};

}  // namespace test
