#pragma once

#include <QString>

// Opening an address or a file with the desktop (the default browser, mail
// program or media player). Only http, https, ftp, mailto, the media stream
// schemes the program's own links use (mms, rtsp, pnm) and files below the
// program folder's Cache/Reports are opened; anything else is refused and
// reported to the backend's refused() (the program's logs it), never executed.
namespace Shell {

class Backend
{
public:
    virtual ~Backend() = default;
    // Opens an address that IsAllowed passed.
    virtual bool open(const QString& target) = 0;
    // Told of an address that was not opened.
    virtual void refused(const QString& target) = 0;
    // Told of an address open() could not hand to any program (no browser or mail
    // program on this computer).
    virtual void notOpened(const QString& target) { Q_UNUSED(target); }
};

// Opens through QDesktopServices. What a refusal does is the subclass's choice: the
// program's (core/DesktopShell) writes it to the error log.
class DesktopOpening : public Backend
{
public:
    bool open(const QString& target) override;
};

bool IsAllowed(const QString& target);
// true when the address was handed to the desktop of the bound seams
// (platform/Seams.h); a refused one goes to its refused(), one no program took to its
// notOpened().
bool Open(const QString& target);

}  // namespace Shell
