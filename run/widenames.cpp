/*
 * Turns a UTF-8 name into UTF-16 in two passes, the first measuring and the second filling; any
 * name it cannot convert whole comes back empty.
 */
#include "run/widenames.h"

#include <windows.h>

std::wstring WideName(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    const int size = static_cast<int>(name.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
    // Zero means the input held bytes that are not valid UTF-8, which MB_ERR_INVALID_CHARS refuses
    // instead of replacing.
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
    // A name with a NUL inside would name a shorter one.
    return wide.find(L'\0') == std::wstring::npos ? wide : std::wstring();
}
