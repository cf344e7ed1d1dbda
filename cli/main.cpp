#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Fixes, inspects and verifies PAL DV files losslessly", "reeltune-cli"};
    app.set_version_flag("--version", std::string("reeltune-cli ") + REELTUNE_VERSION);
    app.require_subcommand(1);
    int exitCode = ExitOk;
    AddFixCommand(app, exitCode);
    AddInfoCommand(app, exitCode);
    AddVerifyCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "reeltune-cli: " << e.what() << '\n';
        return ExitUsage;
    }
    return exitCode;
}
