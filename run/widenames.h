#pragma once

#include <string>

// A UTF-8 name as the UTF-16 the Windows file functions take; empty for an empty name or one
// that is not valid UTF-8, which then names no file.
std::wstring WideName(const std::string& name);
