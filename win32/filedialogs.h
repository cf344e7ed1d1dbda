#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// A file dialog component: its name and folder outlive each showing, as the run presets them
// and reads the choice back. Names are UTF-16, as the system takes them.
class FileDialog {
public:
    FileDialog(bool save, std::string_view filter);

    std::wstring FileName;
    std::wstring InitialDir;

    // Shows the system's dialog; on confirmation FileName becomes the full name chosen.
    bool Execute(HWND owner);

private:
    const bool save_;
    const std::wstring filter_; // pairs of NUL-ended texts, ended by one more NUL
};
