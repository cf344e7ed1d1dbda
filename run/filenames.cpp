#include "run/filenames.h"

namespace {

// Windows takes either slash, and "C:clip.dv" names a file on drive C.
#ifdef _WIN32
constexpr std::string_view FolderEnds = "/\\:";
#else
constexpr std::string_view FolderEnds = "/";
#endif

std::size_t NameStart(std::string_view name) {
    const std::size_t slash = name.find_last_of(FolderEnds);
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Where the extension starts, or the end of the name if it has none.
std::size_t ExtStart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot < NameStart(name) ? name.size() : dot;
}

} // namespace

std::string ExtractFileExt(std::string_view name) {
    return std::string(name.substr(ExtStart(name)));
}

std::string ExtractFileName(std::string_view name) {
    return std::string(name.substr(NameStart(name)));
}

std::string ExtractFilePath(std::string_view name) {
    return std::string(name.substr(0, NameStart(name)));
}

std::string NameWithoutExt(std::string_view name) {
    return std::string(name.substr(0, ExtStart(name)));
}

bool IsRawDvName(std::string_view name) {
    std::string ext = ExtractFileExt(name);
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return ext == ".DV" || ext == ".DIF";
}
