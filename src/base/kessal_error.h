#pragma once

#include <stdexcept>

// Errors raised by the engine binding. Callers at timer, signal and event edges catch KessalError (and
// std::exception beside it).
class KessalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine library could not be opened.
class KessalLoadError : public KessalError {
public:
    using KessalError::KessalError;
};

// An export is missing from the opened library.
class KessalLookupError : public KessalError {
public:
    using KessalError::KessalError;
};

// An owned reply is not valid UTF-8, or not valid JSON.
class KessalDecodeError : public KessalError {
public:
    using KessalError::KessalError;
};

// A JSON argument could not be encoded (text in it is not UTF-8); nothing was sent.
class KessalEncodeError : public KessalError {
public:
    using KessalError::KessalError;
};

// A reply decoded to JSON of another kind than the form asks for.
class KessalTypeError : public KessalError {
public:
    using KessalError::KessalError;
};
