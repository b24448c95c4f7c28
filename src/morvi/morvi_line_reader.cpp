#include "morvi/morvi_line_reader.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

template <typename KeyType, std::size_t N>
KeyType lookup(const std::array<std::pair<std::string_view, KeyType>, N>& table, std::string_view name,
               KeyType fallback) {
    for (const auto& [text, key] : table) {
        if (text == name) {
            return key;
        }
    }
    return fallback;
}

}  // namespace

MorviLineReader::MorviLineReader() : m_data(std::make_shared<MorviEvent::Data>()) {
    m_ok.fill(true);  // an absent key takes its default
}

std::optional<MorviEvent> MorviLineReader::read(std::string_view trimmed) {
    MorviLineReader reader;
    const bool parsed = nlohmann::json::sax_parse(trimmed, &reader);
    const bool allOk = std::all_of(reader.m_ok.begin(), reader.m_ok.end(), [](bool ok) { return ok; });
    if (!parsed || reader.m_rejected || !reader.m_tagOk || !allOk) {
        return std::nullopt;
    }
    reader.m_data->raw = std::string(trimmed);
    return MorviEvent(std::move(reader.m_data));
}

bool MorviLineReader::setInteger(const Value& value, std::int64_t& target) {
    if (value.kind == Kind::null) {
        target = 0;
        return true;
    }
    if (value.kind == Kind::integer) {
        target = value.integer;
        return true;
    }
    return false;
}

bool MorviLineReader::setText(const Value& value, std::string& target) {
    if (value.kind == Kind::null) {
        target.clear();
        return true;
    }
    if (value.kind == Kind::text) {
        target = std::move(*value.text);
        return true;
    }
    return false;
}

void MorviLineReader::setTop(const Value& value) {
    MorviEvent::Data& d = *m_data;
    switch (m_key) {
        case v:
            m_tagOk = value.kind == Kind::text && *value.text == "morvi1";
            break;
        case seq:
            m_ok[seq] = setInteger(value, d.seq);
            break;
        case idx:
            m_ok[idx] = setInteger(value, d.idx);
            break;
        case z:
            m_ok[z] = setInteger(value, d.z);
            break;
        case y:
            m_ok[y] = setInteger(value, d.y);
            break;
        case x:
            m_ok[x] = setInteger(value, d.x);
            break;
        case l:
            m_ok[l] = setInteger(value, d.l);
            break;
        case connections:
            m_ok[connections] = setInteger(value, d.connections);
            break;
        case t0Ns:
            m_ok[t0Ns] = setInteger(value, d.t0Ns);
            break;
        case t1Ns:
            m_ok[t1Ns] = setInteger(value, d.t1Ns);
            break;
        case phase:
            m_ok[phase] = setText(value, d.phase);
            break;
        case layer:
            m_ok[layer] = setText(value, d.layer);
            break;
        case combine:
            m_ok[combine] = setText(value, d.combine);
            break;
        case label:
            m_ok[label] = setText(value, d.label);
            break;
        case dtype:
            m_ok[dtype] = value.kind == Kind::null || value.kind == Kind::integer;
            break;
        case shape:
            m_ok[shape] = value.kind == Kind::null;
            break;
        case links:
            d.links.clear();
            m_ok[links] = value.kind == Kind::null;
            break;
        case branches:
            d.branches.clear();
            m_ok[branches] = value.kind == Kind::null;
            break;
        case unknown:
        case keyCount:
            break;
    }
}

void MorviLineReader::setRecord(const Value& value) {
    std::int64_t* integer = nullptr;
    if (m_link) {
        integer = m_recordKey == rz   ? &m_link->m_z
                  : m_recordKey == ry ? &m_link->m_y
                  : m_recordKey == rx ? &m_link->m_x
                  : m_recordKey == rl ? &m_link->m_l
                                      : nullptr;
    } else {
        MorviBranch& b = *m_branch;
        integer = m_recordKey == slot ? &b.m_slot
                  : m_recordKey == tz ? &b.m_tz
                  : m_recordKey == ty ? &b.m_ty
                  : m_recordKey == tx ? &b.m_tx
                  : m_recordKey == tl ? &b.m_tl
                                      : nullptr;
        if (m_recordKey == type) {
            m_recordOk[type] = setText(value, b.m_type);
        } else if (m_recordKey == remote) {
            m_recordOk[remote] = value.kind == Kind::null || value.kind == Kind::flag;
            b.m_remote = value.kind == Kind::flag && value.flag;
        }
    }
    if (integer != nullptr) {
        m_recordOk[m_recordKey] = setInteger(value, *integer);
    }
}

bool MorviLineReader::value(const Value& value) {
    if (m_stack.empty()) {
        m_rejected = true;  // the line is not an object
        return false;
    }
    switch (m_stack.back()) {
        case Context::top:
            setTop(value);
            break;
        case Context::shape:
            m_ok[shape] = m_ok[shape] && value.kind == Kind::integer;
            break;
        case Context::links:
            m_ok[links] = false;  // an element that is not an object
            break;
        case Context::branches:
            m_ok[branches] = false;
            break;
        case Context::link:
        case Context::branch:
            setRecord(value);
            break;
        case Context::skip:
            break;
    }
    return true;
}

bool MorviLineReader::null() {
    return value({Kind::null});
}

bool MorviLineReader::boolean(bool flag) {
    return value({Kind::flag, 0, flag});
}

bool MorviLineReader::number_integer(std::int64_t integer) {
    return value({Kind::integer, integer});
}

bool MorviLineReader::number_unsigned(std::uint64_t integer) {
    // Beyond int64 an integer is invalid.
    if (integer > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return value({Kind::other});
    }
    return value({Kind::integer, static_cast<std::int64_t>(integer)});
}

bool MorviLineReader::number_float(double, const std::string&) {
    return value({Kind::other});
}

bool MorviLineReader::string(std::string& text) {
    return value({Kind::text, 0, false, &text});
}

bool MorviLineReader::enterMismatch() {
    value({Kind::other});
    m_stack.push_back(Context::skip);
    return true;
}

bool MorviLineReader::start_object(std::size_t) {
    if (m_stack.empty()) {
        m_stack.push_back(Context::top);
        return true;
    }
    switch (m_stack.back()) {
        case Context::links:
            m_link = MorviLinkCoord();
            m_recordOk.fill(true);
            m_stack.push_back(Context::link);
            return true;
        case Context::branches:
            m_branch = MorviBranch();
            m_recordOk.fill(true);
            m_stack.push_back(Context::branch);
            return true;
        default:
            return enterMismatch();
    }
}

bool MorviLineReader::start_array(std::size_t) {
    if (m_stack.empty()) {
        m_rejected = true;
        return false;
    }
    if (m_stack.back() == Context::top && (m_key == shape || m_key == links || m_key == branches)) {
        m_ok[m_key] = true;
        if (m_key == links) {
            m_data->links.clear();
        } else if (m_key == branches) {
            m_data->branches.clear();
        }
        m_stack.push_back(m_key == shape ? Context::shape : m_key == links ? Context::links : Context::branches);
        return true;
    }
    return enterMismatch();
}

bool MorviLineReader::key(std::string& name) {
    static constexpr std::array<std::pair<std::string_view, Key>, 18> kKeys{{
        {"v", v},
        {"seq", seq},
        {"phase", phase},
        {"idx", idx},
        {"z", z},
        {"y", y},
        {"x", x},
        {"l", l},
        {"layer", layer},
        {"dtype", dtype},
        {"connections", connections},
        {"t0_ns", t0Ns},
        {"t1_ns", t1Ns},
        {"shape", shape},
        {"links", links},
        {"branches", branches},
        {"combine", combine},
        {"label", label},
    }};
    static constexpr std::array<std::pair<std::string_view, RecordKey>, 4> kLinkKeys{{
        {"z", rz},
        {"y", ry},
        {"x", rx},
        {"l", rl},
    }};
    static constexpr std::array<std::pair<std::string_view, RecordKey>, 7> kBranchKeys{{
        {"type", type},
        {"slot", slot},
        {"remote", remote},
        {"tz", tz},
        {"ty", ty},
        {"tx", tx},
        {"tl", tl},
    }};
    switch (m_stack.back()) {
        case Context::top:
            m_key = lookup(kKeys, name, unknown);
            break;
        case Context::link:
            m_recordKey = lookup(kLinkKeys, name, other);
            break;
        case Context::branch:
            m_recordKey = lookup(kBranchKeys, name, other);
            break;
        default:
            break;
    }
    return true;
}

bool MorviLineReader::end_object() {
    const Context closed = m_stack.back();
    m_stack.pop_back();
    const bool recordOk = std::all_of(m_recordOk.begin(), m_recordOk.end(), [](bool ok) { return ok; });
    if (closed == Context::link) {
        if (recordOk) {
            m_data->links.push_back(*m_link);
        } else {
            m_ok[links] = false;
        }
        m_link.reset();
    } else if (closed == Context::branch) {
        if (recordOk) {
            m_data->branches.push_back(std::move(*m_branch));
        } else {
            m_ok[branches] = false;
        }
        m_branch.reset();
    }
    return true;
}

bool MorviLineReader::end_array() {
    m_stack.pop_back();
    return true;
}
