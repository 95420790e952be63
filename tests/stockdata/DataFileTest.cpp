// The byte rule of the data files: exact layout, limits and damaged input.
#include "StockDataFixture.h"

#include "PeakMemory.h"

#include "stockdata/DataFile.h"

#include <QProcess>
#include <QBuffer>
#include <QFileInfo>

#include <array>

namespace {

// QByteArray::fromHex skips the spaces between groups, which lets the expected layouts below be
// split per field.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

}  // namespace

TEST(DataFile, EmptyTablesHaveTheirByteLayoutSizes)
{
    // An empty StockRec is 66 bytes, 27 two-byte text lengths plus three four-byte floats, so
    // 13266 is 201 such rows. An empty PortRec is 28 bytes, so 2828 is 101 rows.
    EXPECT_EQ(encodeTable(std::array<StockRec, kStockRows>{}).size(), 13266);
    EXPECT_EQ(encodeTable(std::array<PortRec, kTransRows>{}).size(), 2828);
    EXPECT_EQ(encodeTable(std::array<USRec, kUSRows>{}).size(), 370);
}

TEST(DataFile, PortRecIsPackedLittleEndianInFieldOrder)
{
    PortRec r;
    r.Symbol = "IBM";
    r.TransDate = "1/2/03";
    r.Price = 10.5f;
    r.Shares = 100;
    r.Commission = 15;
    r.PriceText = "12";
    r.Action = "Buy";
    r.Gain = -50.25;
    r.LotId = 3;
    BinaryWriter out;
    writeRecord(out, r);
    // Each text is a two-byte little-endian byte count followed by its bytes, as "0300 49424d" for
    // IBM. Shares and LotId take two bytes, Price and Commission are four-byte floats and Gain is
    // an eight-byte double. Both sides go through toHex(' ') so a mismatch prints readable byte
    // groups.
    EXPECT_EQ(out.bytes().toHex(' '),
              hex("0300 49424d"        // Symbol
                  "0600 312f322f3033"  // TransDate
                  "00002841"           // Price 10.5f
                  "6400"               // Shares 100
                  "00007041"           // Commission 15f
                  "0200 3132"          // PriceText
                  "0300 427579"        // Action
                  "00000000002049c0"   // Gain -50.25
                  "0300")              // LotId
                  .toHex(' '));
}

TEST(DataFile, StockRecKeepsItsFieldOrder)
{
    StockRec r;
    r.Symbol = "A";
    r.AvgRecommendation = 2.5f;
    r.LastPrice = "B";
    r.LastTradeTime = "C";
    r.TargetLow = 1;
    r.TargetHigh = 2;
    r.Yield = "D";
    BinaryWriter out;
    writeRecord(out, r);
    const QByteArray b = out.bytes();
    // 27 empty texts at 2 bytes each plus three floats make 66 bytes, and the four one-letter
    // texts add one byte each.
    ASSERT_EQ(b.size(), 66 + 4);
    EXPECT_EQ(b.left(7), hex("0000 0100 41 0000"));                      // Tag, Symbol, CompanyName
    EXPECT_EQ(b.mid(7, 4), hex("00002040"));                             // AvgRecommendation
    EXPECT_EQ(b.mid(11, 3), hex("0100 42"));                             // LastPrice first of the 19 texts
    // Offset 11 + 3 skips LastPrice, then 17 empty two-byte texts lie between it and
    // LastTradeTime.
    EXPECT_EQ(b.mid(11 + 3 + 17 * 2, 3), hex("0100 43"));                // LastTradeTime last of them
    EXPECT_EQ(b.mid(11 + 3 + 17 * 2 + 3, 8), hex("0000803f 00000040"));  // the two alert prices
    EXPECT_EQ(b.right(3), hex("0100 44"));                               // Yield closes the row
}

TEST(DataFile, TextsAreWindows1252AndCutAt65535Bytes)
{
    BinaryWriter out;
    out.writeText(QString::fromUtf8("Caf\u00e9 \u20ac"));
    // Six characters give six text bytes because é and € each become a single Windows-1252 byte,
    // where UTF-8 would need nine.
    EXPECT_EQ(out.bytes(), hex("0600 436166e9 2080"));

    BinaryWriter longOut;
    longOut.writeText(QString(70000, QLatin1Char('x')));
    // 70000 characters do not fit a two-byte length, so the writer keeps the first 65535 bytes and
    // writes the largest length.
    EXPECT_EQ(longOut.bytes().size(), 2 + 65535);
    EXPECT_EQ(longOut.bytes().left(2), hex("ffff"));
    BinaryReader in(longOut.bytes());
    QString back;
    ASSERT_TRUE(in.readText(back));
    EXPECT_EQ(back.size(), 65535);
    // atEnd shows the reader consumed exactly the cut text and found nothing more written after
    // it.
    EXPECT_TRUE(in.atEnd());
}

TEST(DataFile, RecordsRoundTrip)
{
    std::array<StockRec, kStockRows> stocks;
    StockRec& s = stocks[7];
    int n = 0;
    // Every text field gets a distinct value ending in ü, so a swapped field or a lost
    // Windows-1252 character would break the equality below.
    for (QString* t :
         {&s.Tag,           &s.Symbol,    &s.CompanyName, &s.LastPrice, &s.PctChange,     &s.Change,   &s.DayHigh,
          &s.DayLow,        &s.Volume,    &s.Ask,         &s.Bid,       &s.LastTradeSize, &s.PERatio,  &s.DivPerShare,
          &s.OpenPrice,     &s.PrevClose, &s.YearHigh,    &s.YearLow,   &s.EPS,           &s.Exchange, &s.Industry,
          &s.LastTradeTime, &s.Field25,   &s.MarketCap,   &s.AvgVolume, &s.DivDate,       &s.Yield})
        *t = QStringLiteral("f%1\u00fc").arg(++n);
    s.AvgRecommendation = 1.75f;
    s.TargetLow = 9.125f;
    s.TargetHigh = 14.5f;

    std::array<StockRec, kStockRows> back;
    // Only row 7 is filled. Decoding must report all rows, and comparing whole arrays also checks
    // the empty rows around row 7.
    EXPECT_EQ(decodeTable(encodeTable(stocks), back), kStockRows);
    EXPECT_EQ(back, stocks);

    std::array<PortRec, kTransRows> port;
    // Negative shares, a large negative gain and a LotId of 32767, the largest signed two-byte
    // value, check the signed ranges of the numeric fields.
    port[100] = PortRec{"XYZ", "d", 1.5f, -3, 2.25f, "p", "Sell", -1e10, 32767};
    std::array<PortRec, kTransRows> portBack;
    EXPECT_EQ(decodeTable(encodeTable(port), portBack), kTransRows);
    EXPECT_EQ(portBack, port);
}

TEST(DataFile, DamagedDumpsReadAsFarAsTheyAreWhole)
{
    std::array<USRec, kUSRows> table;
    for (int i = 0; i < kUSRows; ++i)
        table[i] = USRec{QString::number(i), "t", "c", "p", "e"};
    const QByteArray dump = encodeTable(table);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        int rowsRead;
    };
    // Byte offset where row n begins.
    auto rowStart = [&](int n) {
        BinaryWriter out;
        for (int i = 0; i < n; ++i)
            writeRecord(out, table[i]);
        return out.bytes().size();
    };
    QByteArray badLength = dump.left(rowStart(2));  // two whole rows ...
    badLength += hex("ff7f 41");                    // ... then a text claiming 32767 bytes
    // Extra bytes after the last row are ignored. A cut inside row 3, or inside the first length
    // of row 1, keeps only the rows before it. A length of 32767 with one byte behind it stops
    // after two rows.
    const Case cases[] = {
        {"longer file", dump + QByteArray(500, 'z'), kUSRows},
        {"cut inside row 3", dump.left(rowStart(3) + 5), 3},
        {"cut inside a length", dump.left(rowStart(1) + 1), 1},
        {"empty", QByteArray(), 0},
        {"length past the end", badLength, 2},
    };
    for (const Case& c : cases) {
        // Each case runs once through the byte-array decoder and once through a QIODevice reader,
        // and both must give the same rows.
        for (const bool fromDevice : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromDevice ? ", from a device" : ", from bytes"));
            // A fresh table on each pass, so rows the decoder leaves alone compare equal to a
            // default USRec.
            std::array<USRec, kUSRows> back;
            QBuffer device;
            device.setData(c.bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            BinaryReader deviceReader(device);
            EXPECT_EQ(fromDevice ? decodeTable(deviceReader, back) : decodeTable(c.bytes, back), c.rowsRead);
            // Rows from the cut onward must equal USRec(), so a partly read row is never stored
            // half filled.
            for (int i = 0; i < kUSRows; ++i)
                EXPECT_EQ(back[i], i < c.rowsRead ? table[i] : USRec()) << "row " << i;
        }
    }
}

class DataFileOnDisk : public StockDataTest
{};

TEST_F(DataFileOnDisk, MissingFileIsCreatedEmptyAndWritesReplaceTheWholeFile)
{
    std::array<USRec, kUSRows> table;
    // A missing file is created holding the dump of an empty table, 370 bytes, and the status
    // reports it as created rather than read.
    EXPECT_EQ(readTableFile(path("US.dat"), table), DataFileStatus::CreatedEmpty);
    EXPECT_EQ(fileBytes("US.dat").size(), 370);

    // An old file longer than the dump: the write leaves exactly one dump behind.
    writeFile("US.dat", QByteArray(1000, 'q'));
    table[0].LastTrade = "1234.5";
    ASSERT_TRUE(writeTableFile(path("US.dat"), table));
    // Equality with a single dump shows the old 1000 bytes were truncated, not overwritten in
    // place.
    EXPECT_EQ(fileBytes("US.dat"), encodeTable(table));

    std::array<USRec, kUSRows> back;
    // An existing whole file reports Read and gives back what was written.
    EXPECT_EQ(readTableFile(path("US.dat"), back), DataFileStatus::Read);
    EXPECT_EQ(back, table);
}

// The sample site's stock set is written by a script, not by this codec: it must read
// back whole, so a change of the row layout cannot leave the demo with a broken set.
TEST(DataFile, TheSampleSiteStockSetReadsBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Set0.dat"));
    QProcess script;
    script.start(QStringLiteral("python3"),
                 {QStringLiteral(TW_FIXTURES "/../../scripts/demo-site"), QStringLiteral("--write-set"), path});
    // The script gets 30 seconds. A failure to start, for example when python3 is absent, shows in
    // errorString.
    ASSERT_TRUE(script.waitForFinished(30000)) << script.errorString().toStdString();
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::array<StockRec, kStockRows> table{};
    // Every row must decode from the script's bytes.
    ASSERT_EQ(decodeTable(bytes, table), kStockRows);
    EXPECT_EQ(encodeTable(table), bytes);  // nothing left over, nothing missing
    const char* symbols[] = {"IBM", "MSFT", "AOL"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(symbols[row]);
        EXPECT_EQ(table[std::size_t(row)].Symbol, symbols[row]);
        EXPECT_FALSE(table[std::size_t(row)].CompanyName.isEmpty());
    }
    // Only the first three rows are checked for content, and row 3 must be empty.
    EXPECT_TRUE(table[3].Symbol.isEmpty());
}

// A set file of 200 MB (a sparse file: a table followed by nothing but zeros) reads
// like any longer file, and only its table's bytes are read.
TEST_F(DataFileOnDisk, AnOversizedFileIsReadOnlyAsFarAsItsTable)
{
    std::array<StockRec, kStockRows> table;
    table[0].Symbol = "IBM";
    // A 3000-character company name makes the first row much larger than an empty one. The MSFT in
    // the last row means the decode must reach the table's end.
    table[0].CompanyName = QString(3000, u'n');
    table[kStockRows - 1].Symbol = "MSFT";
    ASSERT_TRUE(writeTableFile(path("Set1.dat"), table));
    const qint64 dumpSize = encodeTable(table).size();
    constexpr qint64 kFileSize = 200LL * 1024 * 1024;
    // QFile::resize grows the file with zeros up to 200 MiB.
    ASSERT_TRUE(QFile::resize(path("Set1.dat"), kFileSize));

    {
        QFile file(path("Set1.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        BinaryReader in(file);
        std::array<StockRec, kStockRows> back;
        EXPECT_EQ(decodeTable(in, back), kStockRows);
        EXPECT_EQ(back, table);
        // The reader may buffer ahead, but never more than ReadAhead bytes past the table, so the
        // zero tail stays unread.
        EXPECT_LE(file.pos(), dumpSize + BinaryReader::ReadAhead);
    }

    std::array<StockRec, kStockRows> back;
    const test::PeakMemory memory;
    EXPECT_EQ(readTableFile(path("Set1.dat"), back), DataFileStatus::Read);
    // 32 * 1024 KiB is 32 MiB, so readTableFile must stream from the file rather than load it into
    // memory.
    EXPECT_LT(memory.growthKiB(), 32 * 1024);  // reading it whole takes over 200 MB
    EXPECT_EQ(back, table);
    // Reading leaves the file's size as it was, so the zero tail is neither cut nor rewritten.
    EXPECT_EQ(QFileInfo(path("Set1.dat")).size(), kFileSize);
}
