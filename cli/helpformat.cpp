#include "cli/helpformat.h"

#include "cli/commands.h"

#include <sstream>

namespace {

constexpr std::size_t OptionColumn = 30;

} // namespace

HelpFormatter::HelpFormatter() {
    column_width(OptionColumn);
    label("OPTIONS", "options");
    label("Options", "Options");
    label("SUBCOMMAND", "COMMAND");
    label("Subcommands", "Commands");
    label("REQUIRED", "");
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = app->get_description();
    return description.empty() ? std::string() : description + "\n\n";
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::ostringstream out;
    out << "Usage: " << name;
    if (!app->get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty()) {
        out << " [options]";
    }
    if (!app->get_subcommands({}).empty()) {
        out << " COMMAND [options]";
    }
    const auto positionals =
        app->get_options([](const CLI::Option* o) { return o->get_positional(); });
    if (!positionals.empty()) {
        out << " [--]";
    }
    for (const CLI::Option* o : positionals) {
        out << ' ' << o->get_type_name();
    }
    out << '\n';
    return out.str();
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    std::string footer = app->get_footer();
    if (!footer.empty()) {
        footer += "\n\n";
    }
    return footer + ExitStatusText() + "\n";
}
