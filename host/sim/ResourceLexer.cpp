/*
 * Turns resource script text into a flat list of lexemes, each stamped with its line, for the
 * parser. The Lexer makes one pass by position. It skips blanks and both kinds of comment and
 * emits a Newline lexeme at every line end, plus one final Newline so the last line is always
 * closed. A '#' is a directive only when it is the first lexeme on its line. Double quotes give
 * strings with a few escapes, single quotes give a resource type name, and numbers are read with
 * base detection. The first error stops lexing with a "file:line: " message and leaves *out as it
 * was.
 */
#include "host/sim/ResourceLexer.hpp"

#include <cctype>

namespace krx::sim::resource {
namespace {

// Casting to unsigned char keeps std::isalpha defined for bytes above 127, which would be negative
// as plain char.
bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Holds references to the caller's text and file name, so it must not outlive them; lex builds it
// as a temporary for exactly one run.
class Lexer {
public:
    Lexer(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    bool run(std::vector<Lexeme>* out, std::string* error) {
        // Set at the start and after each '\n'. Blanks and comments leave it set, so "  #define"
        // is still a directive; any other lexeme clears it.
        bool lineStart = true;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                push(Lexeme::Kind::Newline, {});
                ++line_;
                ++pos_;
                lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
                continue;
            }
            // Stops before the '\n', so the line end still produces its Newline lexeme.
            if (c == '/' && peek(1) == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
                continue;
            }
            // Line breaks inside a block comment advance line_ but emit no Newline, so a
            // multi-line comment joins the code before and after it into one parser line.
            if (c == '/' && peek(1) == '*') {
                const int startLine = line_;
                pos_ += 2;
                while (pos_ < text_.size() && !(text_[pos_] == '*' && peek(1) == '/')) {
                    if (text_[pos_] == '\n') {
                        ++line_;
                    }
                    ++pos_;
                }
                if (pos_ >= text_.size()) {
                    return fail(error, startLine, "unterminated comment");
                }
                pos_ += 2;
                continue;
            }
            const bool atLineStart = lineStart;
            lineStart = false;
            // The directive word is the identifier characters right after '#'; "# define"
            // therefore gives an empty word, which the parser rejects as unsupported.
            if (c == '#' && atLineStart) {
                ++pos_;
                std::string word;
                while (pos_ < text_.size() && isIdentChar(text_[pos_])) {
                    word += text_[pos_++];
                }
                Lexeme lexeme;
                lexeme.kind = Lexeme::Kind::Directive;
                lexeme.token.text = word;
                lexeme.token.line = line_;
                out_.push_back(lexeme);
                continue;
            }
            if (c == '"') {
                if (!string(error)) {
                    return false;
                }
                continue;
            }
            if (c == '\'') {
                // The closing quote must be on the same line and no escapes apply, so 'STR#'
                // yields the type text STR#.
                const std::size_t end = text_.find('\'', pos_ + 1);
                if (end == std::string::npos || text_.find('\n', pos_) < end) {
                    return fail(error, line_, "unterminated resource type");
                }
                Lexeme lexeme;
                lexeme.kind = Lexeme::Kind::Type;
                lexeme.token.text = text_.substr(pos_ + 1, end - pos_ - 1);
                lexeme.token.line = line_;
                out_.push_back(lexeme);
                pos_ = end + 1;
                continue;
            }
            if (c == '{' || c == '}') {
                push(c == '{' ? Lexeme::Kind::LBrace : Lexeme::Kind::RBrace, {});
                ++pos_;
                continue;
            }
            if (c == '|') {
                ResourceToken token;
                token.kind = ResourceToken::Kind::Bar;
                token.text = "|";
                push(Lexeme::Kind::Token, token);
                ++pos_;
                continue;
            }
            // A sign counts only when a digit follows; a lone '-' falls through to the
            // unexpected-character error.
            if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                ((c == '-' || c == '+') && std::isdigit(static_cast<unsigned char>(peek(1))) != 0)) {
                if (!number(error)) {
                    return false;
                }
                continue;
            }
            if (isIdentStart(c)) {
                ResourceToken token;
                token.kind = ResourceToken::Kind::Identifier;
                while (pos_ < text_.size() && isIdentChar(text_[pos_])) {
                    token.text += text_[pos_++];
                }
                push(Lexeme::Kind::Token, token);
                continue;
            }
            // Any other character, such as ',' or ';', ends lexing here.
            return fail(error, line_, std::string("unexpected character '") + c + "'");
        }
        push(Lexeme::Kind::Newline, {});
        *out = std::move(out_);
        return true;
    }

private:
    // Returns '\0' past the end, so lookahead at the last character never reads out of range.
    char peek(std::size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

    // Stamps the lexeme with the current line_, which is why callers push before advancing past a
    // '\n'.
    void push(Lexeme::Kind kind, ResourceToken token) {
        Lexeme lexeme;
        lexeme.kind = kind;
        token.line = line_;
        lexeme.token = std::move(token);
        out_.push_back(std::move(lexeme));
    }

    bool fail(std::string* error, int line, const std::string& message) const {
        if (error != nullptr) {
            *error = where(file_, line) + message;
        }
        return false;
    }

    bool string(std::string* error) {
        ResourceToken token;
        token.kind = ResourceToken::Kind::String;
        ++pos_;
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                return fail(error, line_, "unterminated string");
            }
            const char c = text_[pos_++];
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                return fail(error, line_, "unterminated string");
            }
            const char escaped = text_[pos_++];
            switch (escaped) {
                case 'n':
                    token.text += '\n';
                    break;
                case 't':
                    token.text += '\t';
                    break;
                case 'r':
                    token.text += '\r';
                    break;
                case '"':
                case '\\':
                case '\'':
                    token.text += escaped;
                    break;
                default:
                    return fail(error, line_, std::string("unknown escape \\") + escaped);
            }
        }
        push(Lexeme::Kind::Token, token);
        return true;
    }

    // Takes an optional sign and then every identifier character, so "0x1F" and "12abc" are each
    // one token. stoll with base 0 reads 0x as hex and a leading 0 as octal: "010" is 8, while
    // "08" parses only "0" (used 1 of 2) and fails as a bad number. An out-of-range value throws
    // and is reported the same way.
    bool number(std::string* error) {
        ResourceToken token;
        token.kind = ResourceToken::Kind::Number;
        const std::size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+') {
            ++pos_;
        }
        while (pos_ < text_.size() && isIdentChar(text_[pos_])) {
            ++pos_;
        }
        token.text = text_.substr(start, pos_ - start);
        try {
            std::size_t used = 0;
            token.number = std::stoll(token.text, &used, 0);
            if (used != token.text.size()) {
                return fail(error, line_, "bad number '" + token.text + "'");
            }
        } catch (const std::exception&) {
            return fail(error, line_, "bad number '" + token.text + "'");
        }
        push(Lexeme::Kind::Token, token);
        return true;
    }

    const std::string& text_;
    const std::string& file_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::vector<Lexeme> out_;
};

}  // namespace

// Uses a fresh Lexer each time, so no position or line state carries over between scripts.
bool lex(const std::string& text, const std::string& file, std::vector<Lexeme>* out, std::string* error) {
    return Lexer(text, file).run(out, error);
}

}  // namespace krx::sim::resource
