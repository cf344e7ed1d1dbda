/*
 * Starts fileholder.exe from the test program's folder with the mode and the file name. One pipe
 * is the child's output for its '1' or '0' answer, and another is its input. The write end of the
 * input pipe stays open for as long as the file is held. Release closes that end so the child's
 * read loop ends, then waits for the process.
 */
#include "tests/support/fileholder.h"

#include "run/widenames.h"

#include <windows.h>

namespace {

// The holding program is built beside the tests.
std::wstring ChildProgram() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Everything up to and including the last separator is kept, so the test program's own file
    // name is replaced.
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"fileholder.exe";
}

} // namespace

FileHolder::FileHolder(const std::string& name, Hold hold) {
    // Both pipes are made inheritable so their child ends can become the child's standard handles.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readyRead = nullptr;
    HANDLE readyWrite = nullptr;
    HANDLE goRead = nullptr;
    HANDLE goWrite = nullptr;
    if (!::CreatePipe(&readyRead, &readyWrite, &inherit, 0)) {
        return;
    }
    if (!::CreatePipe(&goRead, &goWrite, &inherit, 0)) {
        ::CloseHandle(readyRead);
        ::CloseHandle(readyWrite);
        return;
    }
    // Only the child's ends are inherited, so that closing ours reads as the end of the pipe.
    ::SetHandleInformation(readyRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(goWrite, HANDLE_FLAG_INHERIT, 0);

    const std::wstring program = ChildProgram();
    // The name goes to the child as UTF-16 and in quotes, so spaces and non-ANSI characters reach
    // its CreateFileW.
    std::wstring command = L"\"" + program + L"\" " +
                           (hold == Hold::Exclusive ? L"exclusive" : L"shared") + L" \"" +
                           WideName(name) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = goRead;
    startup.hStdOutput = readyWrite;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    // Handle inheritance must be TRUE for the standard handles in `startup` to reach the child.
    const BOOL started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                          0, nullptr, nullptr, &startup, &child);
    ::CloseHandle(goRead);
    ::CloseHandle(readyWrite);
    // Our copies of the child's ends are closed first, so a child that dies without answering
    // makes ReadFile fail instead of waiting.
    char held = 0;
    DWORD n = 0;
    const bool answered = started && ::ReadFile(readyRead, &held, 1, &n, nullptr) && n == 1;
    ::CloseHandle(readyRead);
    // goWrite is stored even when the process did not start, so Release still closes it.
    release_ = reinterpret_cast<std::intptr_t>(goWrite);
    if (started) {
        ::CloseHandle(child.hThread);
        process_ = reinterpret_cast<std::intptr_t>(child.hProcess);
    }
    // Without an answer of '1', the child is let go and reaped at once, and holding() becomes
    // false.
    if (!answered || held != '1') {
        Release();
    }
}

FileHolder::~FileHolder() {
    Release();
}

void FileHolder::Release() {
    if (release_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(release_));
        release_ = -1;
    }
    if (process_ != -1) {
        const auto process = reinterpret_cast<HANDLE>(process_);
        ::WaitForSingleObject(process, INFINITE);
        ::CloseHandle(process);
        process_ = -1;
    }
}
