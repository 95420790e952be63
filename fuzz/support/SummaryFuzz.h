#pragma once

// What the summary targets share: the input as a cached page, the named sections
// of the summary page built from it (the size question of the options is
// answered OK), and the promises every section keeps: no text of the page
// reaches the box as markup (cells lose their tags and data texts are escaped),
// the same page gives the same box, and the box is the one the page gives when it
// is first rewritten whole (the old way: a copy with every rewrite made over it,
// then searched as it stands).

#include "FuzzKinds.h"
#include "FuzzSupport.h"

#include "pages/PageText.h"
#include "reports/SummarySections.h"

#include <initializer_list>

namespace fuzz {

inline void buildSections(const QByteArray& input, std::initializer_list<const char*> names)
{
    const QString page = fromCp1252(input);
    summary::QuietProgress progress;
    for (const char* name : names) {
        const summary::Section* section = programKinds().summary().find(name);
        check(section != nullptr, "the section is in the table");
        const QString box = summary::BuildSection(*section, page, progress);
        check(!box.contains(QStringLiteral("<script")) && !box.contains(QStringLiteral("<&>")),
              "no text of the page reaches the box as markup");
        check(box == summary::BuildSection(*section, page, progress), "the same page gives the same box");
        QString copy = page;
        for (const summary::Rewrite& r : section->rewrites)
            ReplaceAll(copy, QLatin1String(r.from), QLatin1String(r.to));
        reports::RewrittenText asItStands(copy, {});
        check(box == summary::BuildSectionOn(*section, asItStands, progress),
              "the box is that of the page rewritten whole first");
    }
}

}  // namespace fuzz
