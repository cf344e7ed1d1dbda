#pragma once

#include "run/fileservices.h"
#include "run/runwindow.h"

#include <string>

// The output name offered first: the input's name without its extension, then "_out" and the
// input's own extension, or "_out.dv" in restore mode, whose result is always raw DV.
std::string DefaultOutputName(const std::string& inputName, bool restore);

// Asks for the output name in the save dialog until no file of that name is left: an existing
// one is erased only when the user agrees and it is not the input itself.
std::string ChooseOutputName(RunWindow& window, FileServices& files, const std::string& inputName,
                             bool restore);
