/*
 * Loads per-program language libraries and installs the translations embedded in them, plus Qt's
 * own Chinese translation. Each library and its translator are created once per name and cached in
 * a map for the rest of the run. Later installs and removals reuse the cached translator. Both the
 * library and the translator must succeed before a translator is installed in the application.
 */
#include "platform/ui/LanguageLibrary.h"

#include <QLibraryInfo>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTranslator>
#include <map>
#include <memory>

#include "platform/Message.h"

namespace platform::ui {
namespace {

// One cached language: the loaded library, which must stay loaded while its translator is in use,
// and the translator read from the library's resource.
struct Installed {
    std::unique_ptr<QLibrary> library;
    std::unique_ptr<QTranslator> translator;
};

// Libraries are never unloaded: the translations read their data straight from the libraries'
// resources. Used on the user-interface thread only.
std::map<QString, Installed>& Libraries() {
    static std::map<QString, Installed> libraries;
    return libraries;
}

// Lets callers pass null when they do not want the reason.
void SetWhy(QString* why, const QString& text) {
    if (why != nullptr)
        *why = text;
}

}  // namespace

QString LanguageLibraryPath(const QString& name, const QString& libraryFolder) {
    // The folder is joined as given and not normalized. Example: name "X" with folder
    // "/opt/s/bin/../lib" gives "/opt/s/bin/../lib/libX.so".
    return QDir(libraryFolder).filePath(QStringLiteral("lib%1.so").arg(name));
}

QString LanguageLibraryPath(const QString& name) {
    return LanguageLibraryPath(
        name, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib")));
}

QString LanguageResourcePath(const QString& name) {
    return QStringLiteral(":/lang/%1.qm").arg(name);
}

bool InstallLanguageLibrary(const QString& name, QString* why) {
    return InstallLanguageLibrary(
        name, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib")), why);
}

bool InstallLanguageLibrary(const QString& name, const QString& libraryFolder, QString* why) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        SetWhy(why, QStringLiteral("no application"));
        return false;
    }
    // operator[] creates an empty entry for a new name, so a failed load must erase it again.
    // Otherwise a later call would find a stale entry.
    Installed& entry = Libraries()[name];
    if (!entry.library || !entry.library->isLoaded()) {
        auto library = std::make_unique<QLibrary>(LanguageLibraryPath(name, libraryFolder));
        // Loading the library registers its resources, which is why the resource path is checked
        // only after this succeeds.
        if (!library->load()) {
            SetWhy(why, library->errorString());
            Libraries().erase(name);
            return false;
        }
        entry.library = std::move(library);
    }
    // A failed translation load leaves the loaded library cached, so a retry skips straight to
    // this step.
    if (!entry.translator) {
        auto translator = std::make_unique<QTranslator>();
        // The existence check gives a clear reason when the library carries no resource by that
        // name.
        if (!QFile::exists(LanguageResourcePath(name)) || !translator->load(LanguageResourcePath(name))) {
            SetWhy(why, QStringLiteral("%1 holds no translation %2")
                            .arg(entry.library->fileName(), LanguageResourcePath(name)));
            return false;
        }
        entry.translator = std::move(translator);
    }
    app->installTranslator(entry.translator.get());
    return true;
}

void RemoveLanguageLibrary(const QString& name) {
    const auto it = Libraries().find(name);
    // The entry and its library stay, so installing the same name again reuses the cached
    // translator.
    if (it != Libraries().end() && it->second.translator)
        QCoreApplication::removeTranslator(it->second.translator.get());
}

namespace {
QTranslator& QtChinese() {
    static QTranslator translator;
    return translator;
}
}  // namespace

bool InstallQtChinese() {
    QTranslator& translator = QtChinese();
    // Loaded only while still empty, so repeated installs after a removal do not read the file
    // again.
    if (translator.isEmpty() &&
        !translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

void RemoveQtChinese() {
    QCoreApplication::removeTranslator(&QtChinese());
}

bool LoadStartupLanguage(bool english, const QString& name, unsigned boxType) {
    // Chinese is built in, so nothing is loaded and start-up continues.
    if (!english)
        return true;
    if (InstallLanguageLibrary(name))
        return true;
    platform::ShowBilingualMessage("Unable to load resource DLL!", "Unable to load resource DLL!", boxType);
    return false;
}

}  // namespace platform::ui
