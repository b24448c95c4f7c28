#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kessal_library.h"

// Raised by a fake export that a test told to fail (stands for a native call that raises).
class FakeCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An engine library of fake exports, one for every export of the table. Each call is recorded as
// "Name(arg, ...)" with texts quoted as they read during the call, and replies as the test scripts them:
//   integers and doubles: setInt / setDouble, else 0 (KessalEngineCreate: handles 1, 2, 3 ...;
//     KessalReadFrame: the buffer size, after filling that many bytes with framePattern);
//   owned replies (char*): setReply, a fresh copy per call, else null; frees are counted per reply;
//   the last error: setLastError, returned as given.
// One fake at a time is current; the fake exports reach it. Thread-safe, so boot workers may call it.
class FakeLibrary {
public:
    FakeLibrary();
    ~FakeLibrary();
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    // A library over this fake's resolver (counts lookups, null for missing exports).
    std::shared_ptr<const KessalLibrary> library();

    void setInt(std::string_view exportName, std::int64_t value);
    void setDouble(std::string_view exportName, double value);
    // Bytes of the owned reply of that export (a NUL is appended), or null with std::nullopt.
    void setReply(std::string_view exportName, std::optional<std::string> bytes);
    void setLastError(const char* pointer);
    void setMissing(std::string_view exportName);
    // The export records the call, then throws FakeCallError.
    void setThrows(std::string_view exportName);

    std::vector<std::string> calls() const;
    std::vector<std::string> callsTo(std::string_view exportName) const;
    int callCount(std::string_view exportName) const;
    int lookupCount(std::string_view exportName) const;
    int lookupTotal() const;
    // KessalAIFreeString calls per owned reply handed out, in the order they were handed out.
    std::vector<int> replyFreeCounts() const;
    // KessalAIFreeString calls with a pointer that was never handed out.
    int strayFrees() const;

    // Byte i of every frame the fake writes.
    static std::uint8_t framePattern(std::size_t index);

    // Used by the fake exports.
    static FakeLibrary& current();
    void record(std::string call, std::string_view exportName);
    bool throws(std::string_view exportName) const;
    std::optional<std::int64_t> scriptedInt(std::string_view exportName) const;
    double scriptedDouble(std::string_view exportName) const;
    std::uint64_t nextHandle();
    char* takeReply(std::string_view exportName);
    void freeReply(const char* pointer);
    const char* lastError() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_calls;  // export name, rendered call
    std::map<std::string, std::int64_t, std::less<>> m_ints;
    std::map<std::string, double, std::less<>> m_doubles;
    std::map<std::string, std::optional<std::string>, std::less<>> m_replies;
    std::set<std::string, std::less<>> m_missing;
    std::set<std::string, std::less<>> m_throwing;
    std::map<std::string, int, std::less<>> m_lookups;
    struct OwnedReply {
        char* bytes;  // deleted on its first free, so a read after the free shows up under ASan
        int frees;
    };
    std::vector<OwnedReply> m_handedOut;
    int m_strayFrees = 0;
    std::uint64_t m_lastHandle = 0;
    const char* m_lastError = nullptr;
};
