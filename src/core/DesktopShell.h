#pragma once

#include "platform/Shell.h"

// The program's desktop: addresses open through QDesktopServices, and every address
// the shell refuses to open (a scheme other than the web, FTP, mail and media-stream
// ones, a file outside Cache/Reports) becomes an entry of the error log.
class DesktopShell final : public Shell::DesktopOpening
{
public:
    void refused(const QString& target) override;
};
