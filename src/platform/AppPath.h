#pragma once

// The program folder's root. The file store's headers (the case-blind index, the file
// replacer, the clean-up of interrupted saves) come with it so the many files that
// reach them through this header build as they are: new code includes what it uses.
#include "platform/FileReplacer.h"
#include "platform/FolderIndex.h"
#include "platform/SaveTemps.h"

#include <QString>

// The program folder: $TRADEWRIGHT_HOME when set, else ~/.local/share/Tradewright.
// No trailing separator. Created on first use. Every data, cache, log and report
// path starts here.
QString AppPath();
// Points the program folder somewhere else (tests use a temporary folder).
void SetAppPath(const QString& path);
