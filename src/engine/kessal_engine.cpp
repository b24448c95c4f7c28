/*
 * Creates engine handles, ends them, and forwards boot steps and loads to the engine library's C
 * exports. Each object pairs a handle with a shared hold on the library, so the entry points it
 * has looked up stay valid as long as it does. Most methods pass the handle straight to one export
 * and return its status unchanged. Replies the engine allocates go through one of two helpers that
 * copy the text and free the original.
 */
#include "engine/kessal_engine.h"

#include <cstring>
#include <string>
#include <utility>

#include "base/kessal_error.h"
#include "engine/kessal_reply.h"
#include "engine/kessal_workers.h"

namespace {

// The physics library the engine loads itself; the binding only hands its path over.
#if defined(_WIN32)
constexpr const char* kJoltLibFileName = "joltc.dll";
#else
constexpr const char* kJoltLibFileName = "libjoltc.so";
#endif

}  // namespace

KessalEngine::KessalEngine(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle)
    : m_library(std::move(library)), m_handle(handle) {}

std::shared_ptr<KessalEngine> KessalEngine::create() {
    return create(KessalLibrary::shared());
}

std::shared_ptr<KessalEngine> KessalEngine::create(std::shared_ptr<const KessalLibrary> library) {
    using Create = KessalExportTraits<KessalExport::KessalEngineCreate>;
    // Resolved by hand because the cached lookup belongs to an engine object, and none exists
    // before there is a handle.
    const auto engineCreate = reinterpret_cast<Create::Fn>(library->resolve(Create::name));
    const std::uint64_t handle = engineCreate();
    // The constructor is protected, so std::make_shared could not reach it. The library is moved
    // only here, after its last use above.
    return std::shared_ptr<KessalEngine>(new KessalEngine(std::move(library), handle));
}

std::shared_ptr<KessalEngine> KessalEngine::fromHandle(std::uint64_t handle) {
    return fromHandle(KessalLibrary::shared(), handle);
}

std::shared_ptr<KessalEngine> KessalEngine::fromHandle(std::shared_ptr<const KessalLibrary> library,
                                                       std::uint64_t handle) {
    // Several objects may wrap the same handle value. Dropping one does not shut the engine down,
    // since the destructor makes no native call.
    return std::shared_ptr<KessalEngine>(new KessalEngine(std::move(library), handle));
}

KessalEngine& KessalEngine::instance() {
    // Leaked on purpose: the shared engine outlives every page and is never shut down. A failed create() leaves
    // the static uninitialised, so the next call tries again.
    static const auto* const shared = new std::shared_ptr<KessalEngine>(create());
    return **shared;
}

void KessalEngine::destroy() {
    if (m_handle == 0) {
        return;
    }
    // A worker still inside the engine with this handle shuts it down itself when it leaves.
    if (!kessal_workers::abandon(m_handle)) {
        call<KessalExport::KessalShutdown>(m_handle);
    }
    // Cleared in both cases, so a second destroy() returns early. Other objects over the same
    // handle keep their value.
    m_handle = 0;
}

std::int32_t KessalEngine::init(std::uint32_t width, std::uint32_t height, double devicePixelRatio) {
    return call<KessalExport::KessalInit>(m_handle, std::uint64_t{0}, width, height, devicePixelRatio);
}

std::int32_t KessalEngine::initState() const {
    return call<KessalExport::KessalGetInitState>(m_handle);
}

std::string KessalEngine::joltLibPath() {
    return KessalLibrary::executableFolder() + "/" + kJoltLibFileName;
}

void KessalEngine::setJoltLib(const std::string& path) {
    // Takes no handle, so the path is not tied to this object's engine.
    call<KessalExport::KessalSetJoltLib>(path.c_str());
}

void KessalEngine::bindJoltLibForNativeBoot() {
    setJoltLib(joltLibPath());
}

std::string KessalEngine::lastError() const {
    return kessal_reply::readCString(call<KessalExport::KessalGetLastError>(m_handle));
}

// Takes ownership of the reply. From the guard on, every way out frees it once, including the
// length error and a decoding failure.
std::optional<std::string> KessalEngine::adoptOwned(char* reply, std::size_t maxBytes) const {
    if (reply == nullptr) {
        return std::nullopt;
    }
    // The free is looked up before decoding so that the guard below cannot fail while it releases the reply.
    const auto freeString = fn<KessalExport::KessalAIFreeString>();
    const auto release = [freeString](char* text) { freeString(text); };
    const std::unique_ptr<char, decltype(release)> owned(reply, release);
    // strnlen looks at no more than maxBytes + 1 bytes, so an oversized reply is not scanned to
    // its end: with a limit of 1048576, a result of 1048577 means too long. SIZE_MAX stands for no
    // limit and is tested first, because adding 1 to it would wrap to 0.
    if (maxBytes != SIZE_MAX && strnlen(owned.get(), maxBytes + 1) > maxBytes) {
        throw KessalDecodeError("engine reply is longer than " + std::to_string(maxBytes) + " bytes");
    }
    return kessal_reply::decodeStrictUtf8(owned.get());
}

// Like adoptOwned but without a length limit or UTF-8 check, so malformed bytes reach the caller,
// who has to decode them.
std::optional<std::string> KessalEngine::copyOwned(char* reply) const {
    if (reply == nullptr) {
        return std::nullopt;
    }
    // Looked up before the guard is built, so that releasing the reply needs no lookup that could
    // fail.
    const auto freeString = fn<KessalExport::KessalAIFreeString>();
    const auto release = [freeString](char* text) { freeString(text); };
    const std::unique_ptr<char, decltype(release)> owned(reply, release);
    // The copy ends at the first NUL and is made before the guard frees the reply.
    return std::string(owned.get());
}

void KessalEngine::setDataRoot(const std::string& path) {
    // The pointer is valid only while path lives, which covers this one call.
    call<KessalExport::KessalSetDataRoot>(m_handle, path.c_str());
}

void KessalEngine::setCharactersRoot(const std::string& path) {
    call<KessalExport::KessalSetCharactersRoot>(m_handle, path.c_str());
}

void KessalEngine::setScenesRoot(const std::string& path) {
    call<KessalExport::KessalSetScenesRoot>(m_handle, path.c_str());
}

void KessalEngine::setIntroAnimation(std::int32_t animationId) {
    call<KessalExport::KessalSetIntroAnimation>(m_handle, animationId);
}

std::int32_t KessalEngine::loadMultiverse() {
    return call<KessalExport::KessalLoadMultiverse>(m_handle);
}

std::int32_t KessalEngine::loadScene(std::int32_t sceneIndex) {
    return call<KessalExport::KessalLoadScene>(m_handle, sceneIndex);
}

std::int32_t KessalEngine::loadCharacterCreator() {
    return call<KessalExport::KessalLoadCharacterCreator>(m_handle);
}

std::int32_t KessalEngine::loadMorviFeed() {
    return call<KessalExport::KessalLoadMorviFeed>(m_handle);
}

std::int32_t KessalEngine::loadEmojiPowerLab() {
    return call<KessalExport::KessalLoadEmojiPowerLab>(m_handle);
}

std::int32_t KessalEngine::sceneIndex() const {
    return call<KessalExport::KessalGetSceneIndex>(m_handle);
}
