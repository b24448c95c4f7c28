#include "ai/chat_file_scan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "engine/kessal_json.h"

namespace {

using chat_file_scan::Kind;
using chat_file_scan::Member;
using chat_file_scan::Scan;

// The containers the row reads into, outermost first.
enum class Role { Top, Turns, Turn };

// Keeps the row from the JSON library's parse events. The library checks the text (a NUL byte where a token may
// begin ends it, as in its whole parse); the handler only follows where each value sits.
class RowHandler final : public nlohmann::json_sax<KessalJson> {
public:
    explicit RowHandler(std::initializer_list<std::string_view> keys) : m_keys(keys) {
        m_scan.members.resize(keys.size());
    }

    Scan take() { return std::move(m_scan); }

    bool null() override { return value(Kind::Null); }
    bool boolean(bool isTrue) override { return value(Kind::Boolean, isTrue); }
    bool number_integer(number_integer_t) override { return value(Kind::Integer); }
    bool number_unsigned(number_unsigned_t) override { return value(Kind::Integer); }
    bool number_float(number_float_t, const string_t&) override { return value(Kind::Real); }
    bool string(string_t& text) override { return value(Kind::String, false, &text); }
    // JSON text holds no binary values.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return value(Kind::Object); }
    bool start_array(std::size_t) override { return value(Kind::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool key(string_t& key) override {
        m_slot = nullptr;
        m_turnsNext = false;
        if (m_otherDepth > 0) {
            return true;
        }
        if (m_open.back() == Role::Turn) {
            m_slot = key == "assistant" ? &m_scan.lastAssistant : key == "user" ? &m_scan.lastUser : nullptr;
        } else if (key == "turns") {
            m_turnsNext = true;
        } else {
            for (std::size_t i = 0; i < m_keys.size(); ++i) {
                if (key == m_keys.begin()[i]) {
                    m_slot = &m_scan.members[i];
                    break;
                }
            }
        }
        return true;
    }

private:
    // A value begins: kept when the row asks for it, counted when it is a turn, and opened when it is a container.
    // Only an object is read at the top.
    bool value(Kind kind, bool isTrue = false, const std::string* text = nullptr) {
        const bool container = kind == Kind::Object || kind == Kind::Array;
        if (m_otherDepth > 0) {
            m_otherDepth += container ? 1 : 0;
            return true;
        }
        std::optional<Role> opens;
        if (m_open.empty()) {
            if (kind != Kind::Object) {
                return false;
            }
            opens = Role::Top;
        } else if (m_open.back() == Role::Turns) {
            ++m_scan.turnCount;
            m_scan.lastTurn = kind;
            m_scan.lastAssistant = {};
            m_scan.lastUser = {};
            if (kind == Kind::Object) {
                opens = Role::Turn;
            }
        } else if (m_turnsNext) {
            m_scan.turns = kind;
            m_scan.turnCount = 0;
            m_scan.lastTurn = Kind::Absent;
            m_scan.lastAssistant = {};
            m_scan.lastUser = {};
            if (kind == Kind::Array) {
                opens = Role::Turns;
            }
        } else if (m_slot != nullptr) {
            *m_slot = {kind, isTrue, text != nullptr ? QString::fromStdString(*text) : QString()};
        }
        m_slot = nullptr;
        m_turnsNext = false;
        if (container) {
            if (opens) {
                m_open.push_back(*opens);
            } else {
                ++m_otherDepth;
            }
        }
        return true;
    }

    bool close() {
        if (m_otherDepth > 0) {
            --m_otherDepth;
        } else {
            m_open.pop_back();
        }
        return true;
    }

    std::initializer_list<std::string_view> m_keys;
    Scan m_scan;
    std::vector<Role> m_open;      // at most the top object, "turns" and its last element
    std::size_t m_otherDepth = 0;  // containers open inside them that the row does not read
    Member* m_slot = nullptr;      // where the value after the current key goes
    bool m_turnsNext = false;      // the value after the current key is the top object's "turns"
};

}  // namespace

namespace chat_file_scan {

Scan scan(const QByteArray& bytes, std::initializer_list<std::string_view> keys) {
    RowHandler handler(keys);
    const char* first = bytes.constData();
    if (!KessalJson::sax_parse(first, first + bytes.size(), &handler, KessalJson::input_format_t::json, true)) {
        return {};
    }
    Scan scanned = handler.take();
    scanned.object = true;
    return scanned;
}

}  // namespace chat_file_scan
