#pragma once

#include "ProgramKinds.h"

#include "sheets/ViewEntries.h"
#include "sheets/ViewRunner.h"

namespace test {

// A view runner as the main window makes its own: the program's registry over the
// host a test hands it, with the portfolio's edits redrawing a shown holdings or log
// view (connected with the runner as context, so the connection goes with it). Test
// programs that link the kinds only.
class ProgramViews : public ViewRunner
{
public:
    explicit ProgramViews(ViewHost& host) : ViewRunner(host, programKinds().views()) { RedrawPortfolioOnChange(*this); }
};

}  // namespace test
