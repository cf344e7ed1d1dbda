/*
 * Lays out command help for CLI11 in the program's own format. Option and command descriptions are
 * word-wrapped to the space right of a 30-column label column; the description and footer use the
 * full 79 columns. The usage line lists options, commands and positionals, and every help ends
 * with the exit-status text.
 */
#include "cli/helpformat.h"

#include "cli/commands.h"

#include <sstream>

namespace {

constexpr std::size_t OptionColumn = 30;
// Help text is wrapped so no line reaches the 80th column.
constexpr std::size_t LineWidth = 79; // an 80-column terminal, its last column left free

// `text` broken at spaces into lines of at most `width` columns.
std::string Wrapped(const std::string& text, std::size_t width = LineWidth - OptionColumn) {
    // The greedy wrap uses the default width of 79 - 30 = 49, the room left beside the option
    // column.
    const std::size_t Width = width;
    std::string out;
    std::size_t lineStart = 0;
    // Reading word by word collapses any run of spaces or newlines in the text into one break
    // point.
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // A word moves to a new line when the current line plus a space and the word would pass
        // the width. With width 10, "aaaa bbbb cc" becomes "aaaa bbbb" and then "cc", since 9 + 1
        // + 2 = 12 > 10. A word longer than the width still gets a line of its own.
        if (out.size() > lineStart && out.size() - lineStart + 1 + word.size() > Width) {
            out += '\n';
            lineStart = out.size();
        } else if (out.size() > lineStart) {
            out += ' ';
        }
        out += word;
    }
    return out;
}

} // namespace

HelpFormatter::HelpFormatter() {
    column_width(OptionColumn);
    label("OPTIONS", "options");
    label("Options", "Options");
    label("SUBCOMMAND", "COMMAND");
    label("Subcommands", "Commands");
    // An empty label removes the required-option marker from the help.
    label("REQUIRED", "");
    label("Positionals", "Files");
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = app->get_description();
    return description.empty() ? std::string() : Wrapped(description, LineWidth) + "\n\n";
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::ostringstream out;
    out << "Usage: " << name;
    // " [options]" appears only when the command has at least one non-positional option.
    if (!app->get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty()) {
        out << " [options]";
    }
    if (!app->get_subcommands({}).empty()) {
        out << " COMMAND [options]";
    }
    const auto positionals =
        app->get_options([](const CLI::Option* o) { return o->get_positional(); });
    if (!positionals.empty()) {
        // A "[--]" before the positionals shows that file names may follow a -- separator.
        out << " [--]";
    }
    for (const CLI::Option* o : positionals) {
        // A positional taking an unbounded number of values is shown with "...", for example
        // "FILE...".
        const bool many = o->get_expected_max() >= CLI::detail::expected_max_vector_size;
        out << ' ' << o->get_name() << (many ? "..." : "");
    }
    out << '\n';
    return out.str();
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    // The value's form only: what excludes what, the option's own text says.
    if (option->get_positional() || option->get_type_size() == 0) {
        return {};
    }
    return " " + option->get_type_name();
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    std::ostringstream out;
    CLI::detail::format_help(out, command->get_name(), Wrapped(command->get_description()),
                             column_width_);
    return out.str();
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    return Wrapped(option->get_description());
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    // The footer is wrapped to the full line width, and the exit-status text follows even when the
    // footer is empty.
    std::string footer = Wrapped(app->get_footer(), LineWidth);
    if (!footer.empty()) {
        footer += "\n\n";
    }
    return footer + ExitStatusText() + "\n";
}
