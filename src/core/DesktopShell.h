#pragma once

#include "platform/Shell.h"

// The program's desktop: addresses open through QDesktopServices, and every address
// the shell refuses to open (a scheme other than the web, FTP, mail and media-stream
// ones, a file outside Cache/Reports) becomes an entry of the error log. An address no
// program on this computer took (no browser or mail program set up) is logged and told
// in a box that does not wait.
class DesktopShell final : public Shell::DesktopOpening
{
public:
    static QString NotOpenedKey();
    void refused(const QString& target) override;
    void notOpened(const QString& target) override;
};
