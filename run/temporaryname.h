#pragma once

#include "run/fileservices.h"

#include <string>

// Copy and restore write under a temporary name in the output's folder and give the result
// the output's name only once it is on the disk, so that nothing under that name is ever a
// part of a result. The temporary name is the output's name with ".part"; where a file of that
// name is already there (left, say, by a run that was killed) it is the user's and stays
// untouched, and the run takes the first of ".1.part", ".2.part", ... that is free.
std::string TemporaryName(const std::string& outputName, int number);

// Creates the temporary file for `outputName` under the first free name, which it returns in
// `temporaryName`; InvalidFile if none is free or it cannot be created.
FileHandle CreateTemporary(FileServices& files, const std::string& outputName,
                           std::string& temporaryName);
