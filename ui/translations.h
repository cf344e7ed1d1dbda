#pragma once

#include <QLibraryInfo>
#include <QString>

class QTranslator;

// Every text of the window is Russian, so the parts Qt draws itself (the file dialogs, the
// message boxes' buttons, the edit fields' context menus) are given Qt's own Russian texts,
// whatever the system's language. Returns the translator installed on the application, or
// nullptr when the folder holds no Russian translation: the window then keeps Qt's English.
QTranslator*
InstallQtRussian(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
