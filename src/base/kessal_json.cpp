#include "base/kessal_json.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/kessal_json_limits.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace kessal_json {

namespace {

// Builds the value as the library's own parse does, but finds a repeated key through an index of each large open
// object: the ordered object looks a key up by walking its members, which made a parse of an object of n members
// cost n². Stops at the first array or object below kMaxDepth levels, before the value is built.
class Builder final : public nlohmann::json_sax<KessalJson> {
public:
    Builder(KessalJson& root, bool throws) : m_root(root), m_throws(throws) {}

    bool tooDeep() const { return m_tooDeep; }

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return put(value); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(KessalJson::binary(value)); }

    bool start_object(std::size_t /*size*/) override { return open(KessalJson::object()); }
    bool key(string_t& key) override {
        Open& object = m_open.back();
        auto& members = object.value->get_ref<KessalJson::object_t&>();
        if (const std::optional<std::size_t> at = object.find(key, members)) {
            m_member = &(members.begin() + static_cast<std::ptrdiff_t>(*at))->second;
            return true;
        }
        if (object.index.empty() && members.size() >= kIndexFrom) {
            object.indexAll(members);
        }
        if (!object.index.empty()) {
            object.index.emplace(key, members.size());
        }
        members.emplace_back(std::move(key), nullptr);
        m_member = &members.back().second;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t /*size*/) override { return open(KessalJson::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& error) override {
        if (m_throws) {
            switch ((error.id / 100) % 100) {
                case 1:
                    throw *static_cast<const nlohmann::detail::parse_error*>(&error);
                case 4:
                    throw *static_cast<const nlohmann::detail::out_of_range*>(&error);
                default:
                    break;
            }
        }
        return false;
    }

private:
    // An object's members are looked up by walking them until it has this many; then through the index.
    static constexpr std::size_t kIndexFrom = 16;

    struct Open {
        KessalJson* value;
        std::unordered_map<std::string, std::size_t> index;  // empty while the object is small

        std::optional<std::size_t> find(const std::string& key, const KessalJson::object_t& members) const {
            if (!index.empty()) {
                const auto found = index.find(key);
                return found != index.end() ? std::optional(found->second) : std::nullopt;
            }
            const auto found = std::find_if(members.begin(), members.end(),
                                            [&key](const auto& member) { return member.first == key; });
            return found != members.end() ? std::optional(static_cast<std::size_t>(found - members.begin()))
                                          : std::nullopt;
        }
        void indexAll(const KessalJson::object_t& members) {
            std::size_t at = 0;
            for (const auto& member : members) {
                index.emplace(member.first, at++);
            }
        }
    };

    // The slot the next value goes into: the root, the member whose key came last, or a new element.
    KessalJson* slot() {
        if (m_open.empty()) {
            return &m_root;
        }
        KessalJson* container = m_open.back().value;
        if (container->is_array()) {
            auto& elements = container->get_ref<KessalJson::array_t&>();
            elements.emplace_back();
            return &elements.back();
        }
        return m_member;
    }
    template <typename Value>
    bool put(Value&& value) {
        *slot() = KessalJson(std::forward<Value>(value));
        return true;
    }
    bool open(KessalJson&& empty) {
        if (m_open.size() >= kMaxDepth) {
            m_tooDeep = true;
            return false;
        }
        KessalJson* value = slot();
        *value = std::move(empty);
        m_open.push_back({value, {}});
        return true;
    }
    bool close() {
        m_open.pop_back();
        return true;
    }

    KessalJson& m_root;
    bool m_throws;
    bool m_tooDeep = false;
    std::vector<Open> m_open;
    KessalJson* m_member = nullptr;
};

}  // namespace

KessalJson parse(std::string_view text) {
    KessalJson parsed;
    Builder builder(parsed, /*throws=*/true);
    if (!KessalJson::sax_parse(text, &builder) && builder.tooDeep()) {
        throw KessalJson::parse_error::create(101, 0, "nesting deeper than " + std::to_string(kMaxDepth) + " levels",
                                              nullptr);
    }
    return parsed;
}

KessalJson parseOrDiscarded(std::string_view text) {
    KessalJson parsed;
    Builder builder(parsed, /*throws=*/false);
    if (!KessalJson::sax_parse(text, &builder)) {
        return KessalJson(KessalJson::value_t::discarded);
    }
    return parsed;
}

KessalJson parseOrDiscarded(const QByteArray& bytes) {
    return parseOrDiscarded(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kessal_json
