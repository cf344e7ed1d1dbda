#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int Run(int argc, char** argv) {
    CLI::App app{"Fixes, examines and verifies PAL DV files losslessly", "reeltune-cli"};
    app.set_version_flag("--version", std::string("reeltune-cli ") + REELTUNE_VERSION);
    app.require_subcommand(1);
    int exitCode = ExitOk;
    AddFixCommand(app, exitCode);
    AddInfoCommand(app, exitCode);
    AddVerifyCommand(app, exitCode);
    AddMergeCommand(app, exitCode);
    app.footer("reeltune-cli COMMAND --help describes each command.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line naming the problem; --help is there for the rest.
        std::string text = e.what();
        if (app.get_subcommands().empty()) {
            text = argc > 1 && argv[1][0] != '-'
                       ? std::string("unknown command: ") + argv[1]
                       : std::string("no command given: fix, info or verify (--help)");
        }
        std::cerr << "reeltune-cli: " << text << '\n';
        return ExitUsage;
    }
    return exitCode;
}

} // namespace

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
