/*
 * Prepares every fuzz run and gives targets their shared helpers. LLVMFuzzerInitialize moves the
 * Qt platform, config, runtime and program folders into one temporary directory, points the
 * settings store at a file there and creates the cache folders. It then binds backends that answer
 * dialogs, shell opens and speech at once, so nothing waits for a person. The helpers copy the
 * input, lay down files, abort on a broken promise and keep the error log small.
 */
#include "FuzzSupport.h"

#include "platform/Dialer.h"
#include "platform/Dialogs.h"
#include "platform/RegistryStore.h"
#include "platform/Seams.h"
#include "platform/Shell.h"
#include "platform/Speech.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Answers every dialog at once: OK, and an empty text for input and Save-As.
class QuietDialogs : public Dialogs::Backend
{
public:
    // Always answers vbOK, so any question a code path asks takes its OK branch.
    int msgBox(const QString&, int, const QString&) override { return Dialogs::vbOK; }
    QString inputBox(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const Dialogs::SaveRequest&) override { return QString(); }
    void notice(const QString&, const QString&, int, const QString&) override {}
    void closeNotice(const QString&) override {}
};

// Opens nothing and keeps nothing.
class QuietDesktop : public Shell::Backend
{
public:
    bool open(const QString&) override { return true; }
    void refused(const QString&) override {}
};

// Speaks nothing; the voice settings keep their defaults.
class QuietVoice : public Speech::Engine
{
public:
    bool isSpeaking() override { return false; }
    void stop() override {}
    void say(const QString&) override {}
    void pause() override {}
    void resume() override {}
    void rewind() override {}
    void skipForward() override {}
    int errorCode() override { return 0; }
    int voiceMode() override { return 1; }
    // Only checks the mode and stores nothing, so voiceMode still reports 1 after any set.
    void setVoiceMode(int mode) override { Speech::CheckVoiceMode(mode); }
    int ModeGender(int mode) override { return Speech::PresetForMode(mode).gender; }
    int highVoice() override { return 0; }
    void setHighVoice(int) override {}
};

}  // namespace

// Everything a target writes goes under a temporary folder removed when the run ends.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // An existing choice of platform is kept; offscreen lets Qt run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the folder outlives every input and is removed only when the process ends.
    static QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    // These must be set before the application object is made below.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
    qputenv("TRADEWRIGHT_HOME", (home.path() + "/app").toUtf8());
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
    SetAppPath(home.path() + "/app");
    RegistryStore::setFilePath(home.path() + "/config/Orvane/Tradewright5.ini");
    MakeDir(AppPath() + QStringLiteral("/Cache/DataSheet"));
    MakeDir(home.path() + "/config/Orvane");
    static QuietDialogs dialogs;
    static QuietDesktop desktop;
    static Dialer::RouteProbe routes;
    static QuietVoice voice;
    static Seams quiet{dialogs, desktop, routes, voice};
    static SeamsInUse bound(quiet);
    return 0;
}

namespace fuzz {

QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    // QByteArray copies the bytes, so the result stays valid after libFuzzer reuses its buffer.
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void writeFile(const QString& path, const QByteArray& content)
{
    if (!WriteFileAtomic(path, content)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

void trimErrorLog()
{
    const QString log = AppPath() + QStringLiteral("/ErrorLog.txt");
    // Over 1 MiB (1048576 bytes) the log is deleted whole, not cut down.
    if (FileLength(log) > 1024 * 1024)
        RemoveFile(log);
}

}  // namespace fuzz
