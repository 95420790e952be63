#pragma once

#include <QString>

#include <vector>

namespace test {

// CurrentView values and what each names: the view ("" none) and the key the value
// carries. The catalogue (pages::PageCatalogue::findViewFor) and the view registry
// (ViewRegistry::findFor) read them alike, and each view gives its value back from
// the key.
struct ViewCodeCase
{
    QString viewCode;
    QString view;  // "" none
    QString key;
};

inline const std::vector<ViewCodeCase>& viewCodeCases()
{
    static const std::vector<ViewCodeCase> cases{
        {"Current", "Current", ""}, {"PortLog", "PortLog", ""}, {"M_BRP1", "M_BRP", "1"}, {"FMS3", "FMS", "3"},
        {"F_Conv", "F_", "F_Conv"}, {"F_T", "F_", "F_T"},       {"FMSx", "", ""},         {"M_BRP", "", ""},
        {"fms3", "", ""},           {"Nothing", "", ""},
    };
    return cases;
}

}  // namespace test
