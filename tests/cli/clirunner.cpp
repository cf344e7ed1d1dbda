/*
 * Starts reeltune-cli as a child process and gathers its exit code and output. On Windows, RunCli
 * builds one quoted command line and starts it with CreateProcessW, its stdout and stderr sent to
 * files beside the work folder. Elsewhere, posix_spawn file actions send them to mkstemp files
 * under /tmp. In both cases the files are read whole once the child has ended, then deleted.
 * RunCliClosedStdout gives the child a pipe that has no reader, and RunningCli keeps the child's
 * stderr on a pipe that is read while it runs; Wait, or else the destructor, reaps it.
 */
#include "tests/cli/clirunner.h"

#include "tests/support/paths.h"

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include "run/widenames.h"

#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace {

// A file that cannot be opened streams nothing, so the result is an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifdef _WIN32
std::wstring CliProgram() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    // The program sits beside the test executable. If the path had no separator, find_last_of
    // gives npos, npos + 1 wraps to 0, and only the bare name is left.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"reeltune-cli.exe";
}

// One argument as the C runtime's parser reads it back: quoted, with backslashes doubled
// before a quote.
std::wstring Quote(const std::wstring& arg) {
    // Example: a\"b becomes "a\\\"b": the pending backslash is doubled and one more escapes the
    // quote. Backslashes that are not followed by a quote are kept as they are.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE CreateCapture(const std::string& path) {
    // The handle is inheritable, and CreateProcessW is called with inheritance on, so the child
    // writes to it. CREATE_ALWAYS empties any earlier capture.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(WideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#else
// The pointers point into the strings of args, so args must outlive argv and stay unchanged. The
// trailing nullptr ends the list, as posix_spawn requires.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// Starts the program in `workDir` (relative names are the user's, as at a shell prompt) with
// stdin from /dev/null, stdout to `outFd` and stderr to `errFd`.
int Spawn(const std::vector<std::string>& args, const std::string& workDir, int outFd, int errFd) {
    // The program's path is argv[0] and also the path given to posix_spawn, which does no PATH
    // search.
    std::vector<std::string> all = {CliProgram()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order. Stdin on /dev/null gives EOF at the first read,
    // and the chdir makes the relative names in args resolve inside workDir.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno. On failure pid stays -1, so
    // callers skip waitpid and exitCode stays -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitCodeOf(int status) {
    // Example: a child killed by SIGPIPE (13) gives 141, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

} // namespace

#ifndef _WIN32
std::string CliProgram() {
    // /proc/self/exe resolves to the running test binary, so this is Linux-only.
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / "reeltune-cli").string();
}
#endif

// Splits on '\n'. A last line without a newline is still kept, and an empty err gives no lines.
std::vector<std::string> CliRun::errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') { // Windows' text mode
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

#ifdef _WIN32
CliRun RunCli(const std::vector<std::string>& args, const std::string& workDir) {
    CliRun run;
    // Beside the folder, so that the program's listing of it stays its own.
    const std::string outPath = workDir + "-stdout.txt";
    const std::string errPath = workDir + "-stderr.txt";
    HANDLE out = CreateCapture(outPath);
    HANDLE err = CreateCapture(errPath);
    const std::wstring program = CliProgram();
    std::wstring command = Quote(program);
    for (const std::string& arg : args) {
        command += L" " + Quote(WideName(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // With a null stdin handle the child has no standard input.
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION child{};
    // The start itself is retried: under wine, with the suite's tests side by side, a start
    // has been seen to fail once in hundreds, before the program ran at all.
    constexpr int StartAttempts = 3;
    DWORD startError = 0;
    bool started = false;
    // There are at most three attempts, with a 200 ms pause before each retry but not before the
    // first. startError keeps the last failure's code.
    for (int attempt = 0; attempt < StartAttempts && !started; ++attempt) {
        if (attempt > 0) {
            ::Sleep(200);
        }
        // command.data() is passed as a writable buffer, which CreateProcessW requires. TRUE lets
        // the child inherit out and err.
        started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                   nullptr, WideName(workDir).c_str(), &startup, &child) != 0;
        startError = started ? 0 : ::GetLastError();
    }
    if (started) {
        ::WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(child.hProcess, &code);
        // exitCode stays -1 if no start succeeded.
        run.exitCode = static_cast<int>(code);
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    if (!started) {
        // The failure is added to err, so tests that print err show it.
        run.err += "reeltune-cli could not be started: error " + std::to_string(startError);
    }
    ::DeleteFileW(WideName(outPath).c_str());
    ::DeleteFileW(WideName(errPath).c_str());
    return run;
}
#else
CliRun RunCli(const std::vector<std::string>& args, const std::string& workDir) {
    CliRun run;
    // mkstemp replaces the XXXXXX in place, so the arrays must be writable. Afterwards they hold
    // the real names needed for unlink.
    char outPath[] = "/tmp/reeltune-cli-out-XXXXXX";
    char errPath[] = "/tmp/reeltune-cli-err-XXXXXX";
    const int out = ::mkstemp(outPath);
    const int err = ::mkstemp(errPath);
    const int pid = Spawn(args, workDir, out, err);
    int status = 0;
    // If the spawn or waitpid fails, exitCode stays -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        run.exitCode = ExitCodeOf(status);
    }
    ::close(out);
    ::close(err);
    // The parent's descriptors are closed first. The child wrote through its own dup2 copies.
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    return run;
}

CliRun RunCliClosedStdout(const std::vector<std::string>& args, const std::string& workDir) {
    CliRun run;
    int fds[2];
    char errPath[] = "/tmp/reeltune-cli-err-XXXXXX";
    if (::pipe(fds) != 0) {
        return run;
    }
    ::close(fds[0]);
    const int err = ::mkstemp(errPath);
    const int pid = Spawn(args, workDir, fds[1], err);
    ::close(fds[1]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        run.exitCode = ExitCodeOf(status);
    }
    ::close(err);
    run.err = ReadWhole(errPath);
    ::unlink(errPath);
    return run;
}

RunningCli::RunningCli(const std::vector<std::string>& args, const std::string& workDir) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return;
    }
    // Stdout is discarded; only stderr is watched.
    const int devNull = ::open("/dev/null", O_WRONLY);
    pid_ = Spawn(args, workDir, devNull, fds[1]);
    ::close(devNull);
    ::close(fds[1]);
    // If pipe failed, pid_ stays -1 and the destructor does nothing.
    err_ = fds[0];
}

RunningCli::~RunningCli() {
    if (pid_ > 0) {
        Wait();
    }
}

// Returns whole lines without their '\n'. A last fragment with no newline is never returned as a
// line, but all_ keeps it for Wait.
bool RunningCli::ReadLine(std::string& line) {
    for (;;) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        char chunk[4096];
        const ssize_t n = ::read(err_, chunk, sizeof chunk);
        if (n <= 0) {
            return false;
        }
        pending_.append(chunk, static_cast<std::size_t>(n));
        // all_ gathers every byte read, including lines that ReadLine has already returned.
        all_.append(chunk, static_cast<std::size_t>(n));
    }
}

void RunningCli::Signal(int signal) {
    ::kill(pid_, signal);
}

CliRun RunningCli::Wait() {
    CliRun run;
    std::string line;
    // Draining stderr before waitpid lets a child blocked on a full pipe run to its end.
    while (ReadLine(line)) {
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_) {
        run.exitCode = ExitCodeOf(status);
    }
    // Resetting pid_ keeps the destructor from waiting a second time.
    pid_ = -1;
    ::close(err_);
    // run.out stays empty, since stdout went to /dev/null.
    run.err = all_;
    return run;
}
#endif
