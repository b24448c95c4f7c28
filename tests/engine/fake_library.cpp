/*
 * Builds one fake function per entry of kessal_exports.def and hands them to a KessalLibrary
 * through a resolver. A call renders its arguments to text, records itself in the current
 * FakeLibrary, throws if told to, and then answers from the scripted values or a default. The
 * fakes are plain function pointers without state of their own, so they find their object through
 * one global pointer. The object must therefore exist before the first call and outlive the last
 * one, and its mutex guards the scripts, logs and counts.
 */
#include "fake_library.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/kessal_exports.h"

namespace {

// Not covered by the mutex: create and destroy the fake while no other thread is calling exports.
FakeLibrary* g_current = nullptr;

// Turns one argument into its text in the call log. The test for const char* has to precede the
// one for pointers in general, which would match it too.
template <typename T>
std::string render(T value) {
    if constexpr (std::is_same_v<T, const char*>) {
        // Copied during the call: a text freed too early shows up under ASan here.
        return value ? "\"" + std::string(value) + "\"" : "null";
    } else if constexpr (std::is_pointer_v<T>) {
        // The address is left out because it changes between runs and expected call texts could
        // not match it.
        return value ? "<ptr>" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[64];
        // Gives the shortest text that reads back as the same value, such as 0.25, and writes no
        // terminator, hence the end pointer.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    } else {
        return std::to_string(value);
    }
}

// Fills the buffer and returns the scripted count, or size if none is set. Only the filling is
// clamped: with size 16, a scripted 20 fills 16 bytes and returns 20, and -1 fills none and
// returns -1. The size must not be negative, as std::clamp needs its bounds in order.
std::int32_t readFrame(FakeLibrary& fake, std::uint64_t, std::uint8_t* buffer, std::int32_t size) {
    const std::int64_t written = fake.scriptedInt("KessalReadFrame").value_or(size);
    const std::int64_t filled = std::clamp<std::int64_t>(written, 0, size);
    for (std::int64_t i = 0; i < filled; ++i) {
        buffer[i] = FakeLibrary::framePattern(static_cast<std::size_t>(i));
    }
    return static_cast<std::int32_t>(written);
}

// Left without a body, so that an export whose type is not a function pointer fails to compile.
template <KessalExport E, typename Fn>
struct FakeExport;

// Takes the return and argument types apart from the export's function pointer type, so call has
// exactly the signature that the table entry is cast from.
template <KessalExport E, typename R, typename... A>
struct FakeExport<E, R (*)(A...)> {
    static R call(A... args) {
        constexpr std::string_view name = KessalExportTraits<E>::name;
        FakeLibrary& fake = FakeLibrary::current();
        // Braces evaluate the pack from left to right, and an export without arguments gives an
        // empty vector and the text "Name()".
        const std::vector<std::string> parts{render(args)...};
        std::string rendered(name);
        rendered += '(';
        for (std::size_t i = 0; i < parts.size(); ++i) {
            rendered += (i == 0 ? "" : ", ") + parts[i];
        }
        rendered += ')';
        // Recorded before the throw below, so failed calls appear in the log as well.
        fake.record(std::move(rendered), name);
        if (fake.throws(name)) {
            throw FakeCallError(std::string(name) + " failed");
        }
        // The branches for single exports come before those by return type, which would otherwise
        // answer KessalReadFrame and KessalEngineCreate with a plain scripted integer.
        if constexpr (E == KessalExport::KessalAIFreeString) {
            fake.freeReply(args...);
        } else if constexpr (E == KessalExport::KessalReadFrame) {
            return readFrame(fake, args...);
        } else if constexpr (E == KessalExport::KessalEngineCreate) {
            const auto scripted = fake.scriptedInt(name);
            // Tests whether a value was scripted, not whether it is nonzero, so a scripted 0 is
            // returned as the handle.
            return scripted ? static_cast<std::uint64_t>(*scripted) : fake.nextHandle();
        } else if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_same_v<R, char*>) {
            // A char* result is a fresh copy to be freed through KessalAIFreeString; the const
            // char* below is only borrowed.
            return fake.takeReply(name);
        } else if constexpr (std::is_same_v<R, const char*>) {
            return fake.lastError();
        } else if constexpr (std::is_floating_point_v<R>) {
            return static_cast<R>(fake.scriptedDouble(name));
        } else {
            return static_cast<R>(fake.scriptedInt(name).value_or(0));
        }
    }
};

// The table is built once, on first use, by expanding the export list with a macro that makes each
// line a name and function pair. std::less<> lets it be searched by string_view without building a
// string.
const std::map<std::string, KessalSymbol, std::less<>>& fakeExports() {
    static const std::map<std::string, KessalSymbol, std::less<>> table = {
#define KESSAL_EXPORT(group, name, ret, params) \
    {#name, reinterpret_cast<KessalSymbol>(     \
                &FakeExport<KessalExport::name, KessalExportTraits<KessalExport::name>::Fn>::call)},
#include "engine/kessal_exports.def"
    };
    return table;
}

}  // namespace

FakeLibrary::FakeLibrary() {
    // A throwing constructor runs no destructor, so the first fake stays current.
    if (g_current != nullptr) {
        throw std::logic_error("one FakeLibrary at a time");
    }
    g_current = this;
}

// Deletes the replies that were not freed; those with a count above 0 were deleted at their first
// free.
FakeLibrary::~FakeLibrary() {
    g_current = nullptr;
    for (const OwnedReply& reply : m_handedOut) {
        if (reply.frees == 0) {
            delete[] reply.bytes;
        }
    }
}

FakeLibrary& FakeLibrary::current() {
    if (g_current == nullptr) {
        throw std::logic_error("fake export called without a FakeLibrary");
    }
    return *g_current;
}

// The resolver captures this, so the fake must live for as long as the library may look up names.
std::shared_ptr<const KessalLibrary> FakeLibrary::library() {
    KessalResolver resolver = [this](const char* name) -> KessalSymbol {
        std::lock_guard lock(m_mutex);
        // Counted before the missing check, so failed lookups count too.
        ++m_lookups[name];
        if (m_missing.contains(std::string_view(name))) {
            return nullptr;
        }
        const auto found = fakeExports().find(std::string_view(name));
        return found == fakeExports().end() ? nullptr : found->second;
    };
    return std::make_shared<const KessalLibrary>(std::move(resolver), "fake-engine");
}

// The last value set wins and applies from the next call on.
void FakeLibrary::setInt(std::string_view exportName, std::int64_t value) {
    std::lock_guard lock(m_mutex);
    m_ints.insert_or_assign(std::string(exportName), value);
}

void FakeLibrary::setDouble(std::string_view exportName, double value) {
    std::lock_guard lock(m_mutex);
    m_doubles.insert_or_assign(std::string(exportName), value);
}

void FakeLibrary::setReply(std::string_view exportName, std::optional<std::string> bytes) {
    std::lock_guard lock(m_mutex);
    m_replies.insert_or_assign(std::string(exportName), std::move(bytes));
}

// Keeps only the pointer: the caller's text must stay alive while exports may return it.
void FakeLibrary::setLastError(const char* pointer) {
    std::lock_guard lock(m_mutex);
    m_lastError = pointer;
}

// Affects later lookups only; a pointer already resolved keeps working.
void FakeLibrary::setMissing(std::string_view exportName) {
    std::lock_guard lock(m_mutex);
    m_missing.emplace(exportName);
}

void FakeLibrary::setThrows(std::string_view exportName) {
    std::lock_guard lock(m_mutex);
    m_throwing.emplace(exportName);
}

std::vector<std::string> FakeLibrary::calls() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& [name, call] : m_calls) {
        result.push_back(call);
    }
    return result;
}

std::vector<std::string> FakeLibrary::callsTo(std::string_view exportName) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& [name, call] : m_calls) {
        if (name == exportName) {
            result.push_back(call);
        }
    }
    return result;
}

int FakeLibrary::callCount(std::string_view exportName) const {
    // Takes no lock here, because callsTo locks the same mutex and std::mutex is not recursive.
    return static_cast<int>(callsTo(exportName).size());
}

int FakeLibrary::lookupCount(std::string_view exportName) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_lookups.find(exportName);
    return found == m_lookups.end() ? 0 : found->second;
}

int FakeLibrary::lookupTotal() const {
    std::lock_guard lock(m_mutex);
    int total = 0;
    for (const auto& [name, count] : m_lookups) {
        total += count;
    }
    return total;
}

std::vector<int> FakeLibrary::replyFreeCounts() const {
    std::lock_guard lock(m_mutex);
    std::vector<int> counts;
    for (const OwnedReply& reply : m_handedOut) {
        counts.push_back(reply.frees);
    }
    return counts;
}

int FakeLibrary::strayFrees() const {
    std::lock_guard lock(m_mutex);
    return m_strayFrees;
}

// Index 0 gives 3, 1 gives 10 and 36 gives 255 % 251 = 4. As 7 and 251 share no factor, 251 bytes
// in a row all differ, so a shifted copy is noticed.
std::uint8_t FakeLibrary::framePattern(std::size_t index) {
    return static_cast<std::uint8_t>((index * 7 + 3) % 251);
}

void FakeLibrary::record(std::string call, std::string_view exportName) {
    std::lock_guard lock(m_mutex);
    m_calls.emplace_back(std::string(exportName), std::move(call));
}

bool FakeLibrary::throws(std::string_view exportName) const {
    std::lock_guard lock(m_mutex);
    return m_throwing.contains(exportName);
}

std::optional<std::int64_t> FakeLibrary::scriptedInt(std::string_view exportName) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_ints.find(exportName);
    return found == m_ints.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
}

double FakeLibrary::scriptedDouble(std::string_view exportName) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_doubles.find(exportName);
    return found == m_doubles.end() ? 0.0 : found->second;
}

std::uint64_t FakeLibrary::nextHandle() {
    std::lock_guard lock(m_mutex);
    // Incremented first, so handles start at 1 and 0 is not handed out.
    return ++m_lastHandle;
}

char* FakeLibrary::takeReply(std::string_view exportName) {
    std::lock_guard lock(m_mutex);
    const auto found = m_replies.find(exportName);
    // An export without a script and one scripted as std::nullopt both answer null.
    if (found == m_replies.end() || !found->second) {
        return nullptr;
    }
    const std::string& text = *found->second;
    char* bytes = new char[text.size() + 1];
    // Copies by size, terminator included, so a NUL inside the reply does not cut it short.
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    m_handedOut.push_back({bytes, 0});
    return bytes;
}

void FakeLibrary::freeReply(const char* pointer) {
    std::lock_guard lock(m_mutex);
    // The newest reply at that address: an address may come back after an earlier reply was deleted.
    const auto found = std::find_if(m_handedOut.rbegin(), m_handedOut.rend(),
                                    [pointer](const OwnedReply& reply) { return reply.bytes == pointer; });
    // Null lands here as well, since no reply is ever stored with a null address.
    if (found == m_handedOut.rend()) {
        ++m_strayFrees;
        return;
    }
    // A second free raises the count to 2 without deleting again, so a test can see it in
    // replyFreeCounts.
    if (++found->frees == 1) {
        delete[] found->bytes;
    }
}

const char* FakeLibrary::lastError() const {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}
