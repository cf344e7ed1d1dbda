#include "cli/commands.h"
#include "cli/helpformat.h"
#include "run/stopsignals.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr const char* Program = "reeltune-cli";

// A usage error in the user's terms: an unknown option may well be a file name that begins
// with '-', which only `--` before it makes a name.
std::string UsageText(const CLI::ParseError& e, CLI::App& app, int argc, char** argv) {
    if (app.get_subcommands().empty()) {
        return argc > 1 && argv[1][0] != '-'
                   ? std::string("unknown command: ") + argv[1] +
                         " (fix, info, verify, split or merge)"
                   : std::string("no command given: fix, info, verify, split or merge (--help)");
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--") {
                break;
            }
            if (arg.size() > 1 && arg[0] == '-') {
                const std::string name = arg.substr(0, arg.find('='));
                const CLI::App* command = app.get_subcommands().front();
                if (command->get_option_no_throw(name) == nullptr) {
                    return "unknown option '" + arg +
                           "'; put -- before file names that begin with -";
                }
            }
        }
    }
    return e.what();
}

int Run(int argc, char** argv) {
#ifndef _WIN32
    // A closed stdout or stderr is an EPIPE on the write, which stops the file in hand and
    // leaves only finished results, instead of a SIGPIPE that would end the program mid-write.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{"Fixes, examines and verifies PAL DV files losslessly", Program};
    app.formatter(std::make_shared<HelpFormatter>());
    // A name that begins with '/' is a file on Windows too, never an option.
    app.allow_windows_style_options(false);
    app.set_help_flag("-h,--help", "Show this help and the exit codes");
    app.set_version_flag("-V,--version", std::string(Program) + " " + REELTUNE_VERSION,
                         "Show the program's name and version");
    app.require_subcommand(1);
    int exitCode = ExitOk;
    AddFixCommand(app, exitCode);
    AddInfoCommand(app, exitCode);
    AddVerifyCommand(app, exitCode);
    AddMergeCommand(app, exitCode);
    AddSplitCommand(app, exitCode);
    for (CLI::App* command : app.get_subcommands({})) {
        command->group("Commands");
        command->set_help_flag("-h,--help", "Show this help and the exit codes");
    }
    app.footer(std::string(Program) + " COMMAND --help describes each command.");
    // `/?` as Windows programs take it: help, as -h.
    std::vector<char*> args(argv, argv + argc);
    for (char*& arg : args) {
        if (std::string(arg) == "/?") {
            static char help[] = "--help";
            arg = help;
        }
    }
    try {
        app.parse(argc, args.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line naming the problem; --help is there for the rest.
        std::cerr << Program << ": " << UsageText(e, app, argc, args.data()) << '\n';
        return ExitUsage;
    }
    return StoppedExitCode(exitCode);
}

} // namespace

const char* ExitStatusText() {
    return "Exit status:\n"
           "  0    every file completed or was skipped; verify: proven\n"
           "  1    at least one file failed or was refused; verify: not proven\n"
           "  2    bad usage: nothing was run\n"
#ifdef _WIN32
           // Windows has no signals: its console's events and a closed pipe stop the program.
           "  129  stopped: the console window was closed, or the session ended\n"
           "  130  stopped by Ctrl+C or Ctrl+Break\n"
           "  141  stdout or stderr was closed\n"
#else
           "  129  stopped by SIGHUP (the terminal was closed)\n"
           "  130  stopped by Ctrl+C (SIGINT)\n"
           "  141  stdout or stderr was closed (SIGPIPE)\n"
           "  143  stopped by SIGTERM\n"
#endif
           "A file completed before a stop stays; the file in hand leaves nothing.";
}

int StoppedExitCode(int exitCode) {
    const int signal = StopSignal();
    return signal != 0 ? ExitSignalBase + signal : exitCode;
}

#ifdef _WIN32
// The arguments as UTF-16 from the system, turned into the UTF-8 the program's names are in.
int wmain(int argc, wchar_t** wideArgv) {
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const int bytes =
            ::WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, arg.data(), bytes, nullptr, nullptr);
        arg.resize(arg.size() - 1);
        args.push_back(arg);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return Run(argc, argv.data());
}
#else
int main(int argc, char** argv) {
    return Run(argc, argv);
}
#endif
