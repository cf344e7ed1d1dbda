#pragma once

// The file services of the platform the program runs on.
#ifdef _WIN32
#include "run/windowsfileservices.h"
using SystemFileServices = WindowsFileServices;
#else
#include "run/posixfileservices.h"
using SystemFileServices = PosixFileServices;
#endif
