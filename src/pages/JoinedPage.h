#pragma once

#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>
#include <vector>

// A downloaded page as the readers that join its lines take it (the quote page, its
// headlines, the recommendation page): one run of text, the bytes read as
// Windows-1252 with every CR and LF dropped, then, as the reader asks, every tab
// dropped and its steps made one after the other over the whole text (replacements
// such as "<sup>" by a blank, and the table tags evened out). The text is the one
// those whole-page passes made, but it is made only as far as the reader's searches
// reach: a reader whose fields stand in the first kilobytes of a long page never
// prepares the rest of it, and no character is gone over by a pass of its own.
//
// The text is made in pieces, each ending just after a character that no step can
// touch: one that is not dropped and stands in no step's pattern (a blank or a digit
// on the quote page). No match of any step can reach across such a character, and the
// character itself comes through every step as it is, so the steps made on the
// pieces one after the other give what they give on the whole page; each piece is
// prepared by the steps themselves (ReplaceAll, NormaliseTags).
class JoinedPage
{
public:
    // One step: every `find` replaced by `with` (ReplaceAll), or, when `find` is null,
    // the table tags of all four groups evened out (NormaliseTags).
    struct Step
    {
        const char* find;
        const char* with;
    };
    static constexpr Step kNormaliseTags{nullptr, nullptr};

    // The page's bytes; they must outlive this.
    explicit JoinedPage(QByteArrayView bytes, bool dropTabs = false, std::initializer_list<Step> steps = {});
    // The same over a text already read (a piece of another joined page).
    explicit JoinedPage(QStringView text, bool dropTabs = false, std::initializer_list<Step> steps = {});

    // The length the first piece of a page is made for (each further one twice the one
    // before, up to kLastPiece): kFirstPiece, unless a test or fuzz target makes it
    // small to put the pieces' ends everywhere; 0 puts it back.
    static void setFirstPiece(qsizetype length);

    // Whether the lines joined are empty: the page holds nothing but line breaks.
    bool isEmpty() const;

    // InStr over the text: the 1-based position of marker at or after start, 0 when it
    // is absent or start lies past the text's end. A start below 1 is error 5.
    int find(int start, QLatin1String marker);
    // Mid over the text: length characters from 1-based start (fewer at its end); a
    // start below 1 or a negative length is error 5.
    QStringView mid(int start, int length);
    // The whole text (the rest of the page prepared).
    QStringView whole();

    static constexpr qsizetype kFirstPiece = 2048;
    static constexpr qsizetype kLastPiece = 1 << 20;

private:
    bool prepareMore();
    // Prepares until the text holds at least size characters or the page is done.
    void prepareTo(qsizetype size);
    bool isSafe(char16_t c) const { return c >= 128 || !m_touched[c]; }
    template <typename Unit>
    qsizetype pieceEnd(const Unit* units, qsizetype size) const;
    void finishPiece(QString& piece);

    QByteArrayView m_bytes;
    QStringView m_chars;
    bool m_fromBytes;
    bool m_dropTabs;
    std::vector<Step> m_steps;
    std::array<bool, 128> m_touched{};  // dropped, or in some step's pattern
    qsizetype m_next = 0;               // the first unit of the page not prepared yet
    qsizetype m_piece;
    QString m_text;
};
