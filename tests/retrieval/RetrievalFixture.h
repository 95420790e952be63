#pragma once

#include "CatalogueFacts.h"
#include "LoopbackHttpServer.h"
#include "TestDoubles.h"

#include "core/UpdateChoices.h"
#include "platform/Sites.h"
#include "retrieval/Downloaders.h"
#include "retrieval/MainWindowPort.h"
#include "retrieval/Transports.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

#include <array>
#include <memory>

// The update boxes of the program's catalogue.
inline const UpdateChoices& programChoices()
{
    static const UpdateChoices choices(test::catalogue());
    return choices;
}

// The main window as the downloaders see it: records every title, status text and
// gauge drawing.
class RecordingPort : public MainWindowPort
{
public:
    struct GaugeOp
    {
        int slot;
        int x;  // -1: hidden
    };

    RunState state;
    QString title;
    QStringList titles;
    QStringList statusTexts;
    std::array<QString, 7> strip;
    int scaleWidth = 100;
    QVector<GaugeOp> gauges;

    RunState& runState() override { return state; }
    QString caption() const override { return title; }
    void setCaption(const QString& text) override
    {
        title = text;
        titles << text;
    }
    void setStatusText(const QString& text) override { statusTexts << text; }
    QString stripSymbol(int slot) const override { return strip.at(std::size_t(slot)); }
    int gaugeScaleWidth() const override { return scaleWidth; }
    void drawGaugeMarker(int slot, int x) override { gauges.push_back({slot, x}); }
    void hideGauge(int slot) override { gauges.push_back({slot, -1}); }
};

// A fresh program folder with its cache folders, every site pointed at a loopback
// server, an empty stock set and short time limits.
class RetrievalTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts symbols into rows 0.. of the current set and sets StockCount.
    void setStocks(const QStringList& symbols);
    QString cachePath(const QString& name) const;
    QByteArray readCache(const QString& name) const;
    void writeCache(const QString& name, const QByteArray& bytes) const;
    // The request target of request i, without "http://127.0.0.1:port" when absolute.
    QString requestTarget(int i) const;
    // Runs the downloader of procedure ("UpdateIT") as the update run does: through
    // the update box of its catalogue row.
    void runDownloader(const char* procedure);
    // A page of exactly n bytes.
    static QByteArray page(int n);
    // The box of a pass's failures as it reads with these hosts' lines.
    static QString failureBox(const QStringList& hostLines);
    // The prompts of the boxes shown so far, in order.
    static QStringList shownPrompts();
    // The lines of the error log text that begin "<words><start>" or "<words>N requests
    // (the first: <start>" (words: "Not kept: ", "Not fetched: "), and the requests they
    // cover: one for a line of one address, N for a line of N.
    struct LoggedRequests
    {
        qsizetype lines = 0;
        qsizetype requests = 0;
    };
    static LoggedRequests loggedRequests(const QString& log, const QString& words, const QString& start);
    // A raw HTTP reply of exactly n bytes (headers included).
    static QByteArray rawReply(int n);

    QTemporaryDir m_home;
    QString m_oldAppPath;
    std::unique_ptr<test::LoopbackHttpServer> server;
    RecordingPort port;
    std::unique_ptr<Transports> transports;
    std::unique_ptr<Downloaders> downloaders;
};
