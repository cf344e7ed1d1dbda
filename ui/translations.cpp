/*
 * Loads Qt's Russian base translation from the folder and installs it on the application, which
 * owns it.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QTranslator>

QTranslator* InstallQtRussian(const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        // On failure the translator is deleted, so none stays installed.
        delete translator;
        return nullptr;
    }
    return translator;
}
