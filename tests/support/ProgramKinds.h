#pragma once

#include "CatalogueFacts.h"

#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"

// The program's page kinds assembled as its start assembles them: the view registry,
// the report members and the summary sections of the whole catalogue. For the test
// programs that link the kinds (tw_kinds_ui); made at first use, once per program.
namespace test {

inline const kinds::KindAssembly& programKinds()
{
    static const kinds::KindAssembly kinds(test::catalogue(), kinds::ProgramWiring());
    return kinds;
}

// The program's registry: its rows, the row of code and the row a CurrentView
// value names (with its key); nullptr when none.
inline const std::vector<ViewRow>& programViews()
{
    return programKinds().views().rows();
}

inline const ViewRow* programView(const QString& code)
{
    return programKinds().views().find(code);
}

inline const ViewRow* programViewFor(const QString& viewCode, QString* key = nullptr)
{
    return programKinds().views().findFor(viewCode, key);
}

}  // namespace test
