#pragma once

// The lexer of resource scripts (ResourceScript.cpp parses what it gives). Internal to the host.

#include <string>
#include <vector>

#include "host/sim/ResourceScript.hpp"

namespace krx::sim::resource {

// Lexemes of one script: the tokens a block keeps, plus the punctuation and line ends the parser
// needs to find blocks, items and preprocessor lines.
struct Lexeme {
    enum class Kind { Token, Type, LBrace, RBrace, Directive, Newline };
    Kind kind = Kind::Token;
    ResourceToken token;  // for Token; text also holds the type name or directive word
};

// "file:line: ", the start of every message about a script.
inline std::string where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Splits a script into lexemes; false with `error` set ("file:line: ...") on a malformed one.
bool lex(const std::string& text, const std::string& file, std::vector<Lexeme>* out, std::string* error);

}  // namespace krx::sim::resource
