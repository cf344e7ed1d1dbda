#pragma once

#include <string>
#include <string_view>

// The window's texts are UTF-8 inside the program and UTF-16 to the system.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
