#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tapewindow/filelist.h"

// The examination of one row's file, as the window's worker runs it: info's reading of it
// through the tape library and the takes split --dry-run finds, filling the row. Runs on
// the worker's thread; the row is the worker's own copy until it is posted back.
namespace tapewindow {

void ExamineRow(FileRow& row, FileServices& files, const TapeContext& context);

} // namespace tapewindow
