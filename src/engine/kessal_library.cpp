#include "engine/kessal_library.h"

#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "base/kessal_error.h"

KessalLibrary::KessalLibrary(KessalResolver resolver, std::string path)
    : m_resolver(std::move(resolver)), m_path(std::move(path)) {}

KessalSymbol KessalLibrary::resolve(const char* name) const {
    KessalSymbol symbol = m_resolver ? m_resolver(name) : nullptr;
    if (symbol == nullptr) {
        throw KessalLookupError(std::string("engine export not found: ") + name + " in " + m_path);
    }
    return symbol;
}

std::shared_ptr<const KessalLibrary> KessalLibrary::open(const std::string& path) {
    // QLibrary tries other names (a "lib" prefix, suffixes) when the file is missing, so a stray library beside it
    // could load in its place; with the file there, the exact path is tried first and alone.
    if (!QFileInfo(QString::fromStdString(path)).isFile()) {
        throw KessalLoadError("cannot open engine library " + path + ": no such file");
    }
    // Kept open for the life of the process: the QLibrary is owned by the resolver and never unloaded.
    auto library = std::make_shared<QLibrary>(QString::fromStdString(path));
    if (!library->load()) {
        throw KessalLoadError("cannot open engine library " + path + ": " + library->errorString().toStdString());
    }
    KessalResolver resolver = [library](const char* name) -> KessalSymbol { return library->resolve(name); };
    return std::make_shared<const KessalLibrary>(std::move(resolver), path);
}

std::shared_ptr<const KessalLibrary> KessalLibrary::shared() {
    static std::mutex mutex;
    static std::shared_ptr<const KessalLibrary> opened;
    std::lock_guard lock(mutex);
    if (!opened) {
        opened = open(defaultPath());
    }
    return opened;
}

std::string KessalLibrary::fileName() {
#if defined(_WIN32)
    return "zarurireruda.dll";
#elif defined(__APPLE__)
    return "libzarurireruda.dylib";
#else
    return "libzarurireruda.so";
#endif
}

std::string KessalLibrary::executableFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string KessalLibrary::defaultPath() {
    return executableFolder() + "/" + fileName();
}
