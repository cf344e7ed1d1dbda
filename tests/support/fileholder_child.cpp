// fileholder exclusive|shared NAME: opens NAME for reading with no sharing, or for reading and
// writing while sharing both, answers '1' (or '0' if it could not) on its output, and keeps the
// file open until its input ends.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const bool exclusive = std::wcscmp(argv[1], L"exclusive") == 0;
    // Shared, it also holds the file for writing, as a capture still being written would: a
    // run must be able to read such an input.
    const DWORD access = exclusive ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD sharing = exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE file = ::CreateFileW(argv[2], access, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const char answer = file == INVALID_HANDLE_VALUE ? '0' : '1';
    DWORD n = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &answer, 1, &n, nullptr);
    char c = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n > 0) {
    }
    return 0;
}
