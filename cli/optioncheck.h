#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

// Checks of option values shared by the commands, each naming what it takes in the user's
// words (CLI11's own number checks print the range of a double, 300 digits long).

// A folder of any name: through the wide names on Windows, where the narrow ones would miss
// every folder outside the ANSI code page.
CLI::Validator ExistingFolder();

// A whole number from `least` on, in digits: "-1 is not a whole number of 0 or more".
CLI::Validator WholeNumberFrom(std::int64_t least);
