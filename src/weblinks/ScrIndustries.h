#pragma once

#include <array>
#include <vector>

// The screener's fixed tables: the industry list with the screening site's codes and
// the option groups of the query, in the window's order.
namespace ScrModel {

inline constexpr int IndustryCount = 207;
inline constexpr int GroupCount = 8;

struct Industry
{
    const char* name;
    int code;
};
extern const std::array<Industry, IndustryCount> kIndustries;

// The groups in the order the query sends them (the industry goes after the first).
enum Group { SP, PBV, PER, FYEEG, Analysts, PEG, HEEG, CDY };
struct OptionGroup
{
    const char* frame;                 // "Frame3"
    const char* control;               // "opt_SP"
    const char* caption;               // the frame's caption ("&&" shows as one "&")
    const char* key;                   // the query key
    std::vector<const char*> options;  // index 0 is "None"
};
extern const std::array<OptionGroup, GroupCount> kGroups;

}  // namespace ScrModel
