#pragma once

#include <functional>
#include <memory>
#include <string>

// Entry point of an export before it is cast to its own signature.
using KessalSymbol = void (*)();
// Looks an export up by its exact name; returns null when it is missing.
using KessalResolver = std::function<KessalSymbol(const char* name)>;

// The opened engine library. The process-wide one is opened on first need from the executable's folder and
// never closed; tests build their own over a resolver of fake functions.
class KessalLibrary {
public:
    KessalLibrary(KessalResolver resolver, std::string path);

    // The export's entry point; throws KessalLookupError when the library lacks it.
    KessalSymbol resolve(const char* name) const;
    const std::string& path() const { return m_path; }

    // The process-wide library: opened from defaultPath() on the first call (thread-safe); throws KessalLoadError
    // when it cannot be opened, and tries again on the next call.
    static std::shared_ptr<const KessalLibrary> shared();
    // Opens the library file at exactly that path with the platform's loader, no other name; throws KessalLoadError
    // naming the path.
    static std::shared_ptr<const KessalLibrary> open(const std::string& path);

    // File name of the engine library on this platform ("libzarurireruda.so" on Linux).
    static std::string fileName();
    // Folder of the running executable (needs the application object), without a trailing "/".
    static std::string executableFolder();
    // executableFolder() + "/" + fileName(); no other location is ever tried.
    static std::string defaultPath();

private:
    KessalResolver m_resolver;
    std::string m_path;
};
