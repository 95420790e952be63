// A page joined and prepared piece by piece (JoinedPage) against the whole-page
// passes it stands for: the text decoded, its CR and LF (and tabs) removed, then each
// step over the whole text in order (QString::replace, NormaliseTags). The same text
// whatever the first piece's length and whichever steps, the same result for every
// search from every start, and the same cuts.
//
// Seeds: tests/fixtures/sheets/*.htm

#include "FuzzSupport.h"

#include "pages/JoinedPage.h"
#include "pages/PageText.h"
#include "platform/RuntimeError.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace {

// Bytes mapped onto the characters of the steps' patterns, so that matches, near
// matches, line breaks inside them and matches made by a removal are common.
QByteArray dense(const std::string& bytes)
{
    static const char letters[] = "<>/supbTtaAblLeEdDrRhHmM &#187;-i\r\n\t";
    QByteArray out;
    for (const char c : bytes)
        out += letters[static_cast<unsigned char>(c) % (sizeof letters - 1)];
    return out;
}

QString wholePage(const QByteArray& bytes, bool dropTabs, const std::vector<JoinedPage::Step>& steps)
{
    QString text = fromCp1252(bytes);
    text.remove(u'\r');
    text.remove(u'\n');
    if (dropTabs)
        text.remove(u'\t');
    for (const JoinedPage::Step& step : steps) {
        if (step.find)
            text.replace(QLatin1String(step.find), QLatin1String(step.with));
        else
            NormaliseTags(text, true, true, true, true);
    }
    return text;
}

JoinedPage joined(const QByteArray& bytes, bool dropTabs, const std::vector<JoinedPage::Step>& s)
{
    // The steps as the readers give them: up to four and the tags' step.
    switch (s.size()) {
    case 0: return JoinedPage(QByteArrayView(bytes), dropTabs);
    case 1: return JoinedPage(QByteArrayView(bytes), dropTabs, {s[0]});
    case 2: return JoinedPage(QByteArrayView(bytes), dropTabs, {s[0], s[1]});
    case 3: return JoinedPage(QByteArrayView(bytes), dropTabs, {s[0], s[1], s[2]});
    default: return JoinedPage(QByteArrayView(bytes), dropTabs, {s[0], s[1], s[2], s[3]});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider p(data, size);
    JoinedPage::setFirstPiece(p.ConsumeIntegralInRange<int>(1, 64));
    const bool dropTabs = p.ConsumeBool();
    // The steps: patterns of the readers' letters (plain ASCII, never empty).
    std::vector<std::string> texts;
    const int count = p.ConsumeIntegralInRange<int>(0, 4);
    std::vector<std::pair<int, int>> picks;  // (find, with) into texts; find -1: the tags' step
    for (int i = 0; i < count; ++i) {
        if (p.ConsumeBool()) {
            picks.emplace_back(-1, -1);
            continue;
        }
        std::string find = dense(p.ConsumeRandomLengthString(7)).toStdString();
        if (find.empty())
            find = "<";
        texts.push_back(find);
        texts.push_back(p.ConsumeRandomLengthString(10));
        picks.emplace_back(int(texts.size()) - 2, int(texts.size()) - 1);
    }
    std::vector<JoinedPage::Step> steps;
    for (const auto& [find, with] : picks)
        steps.push_back(find < 0
                            ? JoinedPage::kNormaliseTags
                            : JoinedPage::Step{texts[std::size_t(find)].c_str(), texts[std::size_t(with)].c_str()});
    const std::string marker = dense(p.ConsumeRandomLengthString(6)).toStdString();
    const bool mapped = p.ConsumeBool();
    const std::string rest = p.ConsumeRemainingBytesAsString();
    const QByteArray page = mapped ? dense(rest) : QByteArray::fromStdString(rest);

    const QString expected = wholePage(page, dropTabs, steps);
    {
        JoinedPage whole = joined(page, dropTabs, steps);
        fuzz::check(whole.whole() == expected, "the pieces give the whole page's text");
    }
    if (!marker.empty()) {
        const QString find = QString::fromLatin1(marker);
        for (int start = 1; start <= expected.size() + 2 && start <= 300; start += 1 + start / 16) {
            JoinedPage searched = joined(page, dropTabs, steps);
            const qsizetype at = start > expected.size() + 1 ? -1 : expected.indexOf(find, start - 1);
            const int found = searched.find(start, QLatin1String(marker.c_str()));
            fuzz::check(found == int(at + 1), "a search finds what it finds in the whole text");
            if (found > 0) {
                fuzz::check(searched.mid(found, int(marker.size())) == find, "the cut at a find is the marker");
                const int length = int(start % 40);
                fuzz::check(searched.mid(start, length) == QStringView(expected).mid(start - 1, length),
                            "a cut is the whole text's");
            }
        }
    }
    JoinedPage::setFirstPiece(0);
    return 0;
}
