#pragma once

#include "ui/MainUnit.h"

#include <QTemporaryDir>

// A fresh main window on screen, with no dialog answers left over from another test, and a
// temporary folder for its files.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    TFormMain form;
    QTemporaryDir dir;

    QString file(const QString& name) const { return dir.filePath(name); }
    // Chooses the input through the open dialog, as the user would.
    void ChooseInput(const QString& name);
    // Whether the controls are back as after a run: Start enabled and captioned "нАчать",
    // the options enabled, CheckBoxInplace only while CheckBoxRestore is unchecked.
    bool Idle() const;
};
