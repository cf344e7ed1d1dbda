/*
 * Creates a folder with a random name under the system temporary folder and removes it, with
 * everything in it, when the object is destroyed.
 */
#include "tests/support/tempdir.h"

#include "tests/support/paths.h"

#include <filesystem>
#include <random>
#include <stdexcept>

TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / ("reeltune-" + std::to_string(random() % 1000000000));
        // create_directory returns false when the name already exists, so a clash just tries
        // another name. After 100 clashes the constructor throws.
        if (std::filesystem::create_directory(candidate)) {
            path_ = Utf8Of(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    // Removal errors go into an error_code, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(path_), ignored);
}
