#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

// A chat or thread file read for its list row without building the document: the bytes are checked as the JSON
// library parses them (the same texts are accepted), and only the top-level members asked for, the length of
// "turns" and its last turn's reply and user text are kept. A repeated key counts with its last value, as in
// the parsed document. No recursion; like the parse, nesting deeper than kessal_json::kMaxDepth is not JSON.
namespace chat_file_scan {

enum class Kind { Absent, Null, Boolean, Integer, Real, String, Array, Object };

struct Member {
    Kind kind = Kind::Absent;
    bool boolean = false;  // a boolean's value
    QString text;          // a string's value; empty for any other kind

    // Absent, null or of the given kind.
    bool isNoneOr(Kind expected) const { return kind == Kind::Absent || kind == Kind::Null || kind == expected; }
};

struct Scan {
    bool object = false;          // the bytes are one JSON object; nothing below is set otherwise
    std::vector<Member> members;  // the keys asked for, in their order
    Kind turns = Kind::Absent;
    int turnCount = 0;  // elements of "turns" when it is an array
    Kind lastTurn = Kind::Absent;
    Member lastAssistant;  // of the last turn, when it is an object
    Member lastUser;
};

Scan scan(const QByteArray& bytes, std::initializer_list<std::string_view> keys);

}  // namespace chat_file_scan
