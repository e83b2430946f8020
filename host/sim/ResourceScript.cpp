#include "host/sim/ResourceScript.hpp"

#include <fstream>
#include <sstream>

#include "host/sim/ResourceLexer.hpp"

namespace krx::sim {
namespace {

using resource::Lexeme;
using resource::where;

// Splits only on '/'. "res/a.grc" gives "res", and a bare name gives ".".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Binary mode keeps '\r' characters, which the lexer then skips as blanks.
bool readWhole(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// The top script is depth 0, so includes may nest 16 levels; a 17th level fails.
constexpr int kMaxIncludeDepth = 16;

}  // namespace

// Item indices are 1-based; 0, negatives and indices past the end give null.
const ResourceItem* ResourceBlock::item(int index) const {
    if (index < 1 || index > static_cast<int>(items.size())) {
        return nullptr;
    }
    return &items[static_cast<std::size_t>(index - 1)];
}

// Includes are looked up first beside this file, then in includeDirs.
bool ResourceScript::addFile(const std::string& path, std::string* error,
                             const std::vector<std::string>& includeDirs) {
    std::string text;
    if (!readWhole(path, &text)) {
        if (error != nullptr) {
            *error = path + ": cannot be read";
        }
        return false;
    }
    return parse(text, path, directoryOf(path), includeDirs, error, 0);
}

// With no file on disk, includes resolve first against the working directory.
bool ResourceScript::addText(const std::string& text, const std::string& fileName, std::string* error,
                             const std::vector<std::string>& includeDirs) {
    return parse(text, fileName, ".", includeDirs, error, 0);
}

// Returns the first match; parse rejects duplicates, so there is at most one.
const ResourceBlock* ResourceScript::find(const std::string& type, int id) const {
    for (const ResourceBlock& block : blocks_) {
        if (block.type == type && block.id == id) {
            return &block;
        }
    }
    return nullptr;
}

// Returns the item's first String token. For an item `"Open" 3` this is "Open", while an item with
// no string gives nullopt.
std::optional<std::string> ResourceScript::indString(int id, int index) const {
    const ResourceBlock* block = find("STR#", id);
    if (block == nullptr) {
        return std::nullopt;
    }
    const ResourceItem* line = block->item(index);
    if (line == nullptr) {
        return std::nullopt;
    }
    for (const ResourceToken& token : line->tokens) {
        if (token.kind == ResourceToken::Kind::String) {
            return token.text;
        }
    }
    return std::nullopt;
}

// Counts the block's items, which are its non-empty lines, not its strings.
int ResourceScript::stringCount(int id) const {
    const ResourceBlock* block = find("STR#", id);
    return block == nullptr ? 0 : static_cast<int>(block->items.size());
}

bool ResourceScript::parse(const std::string& text, const std::string& fileName, const std::string& fileDir,
                           const std::vector<std::string>& includeDirs, std::string* error, int depth) {
    auto fail = [&](int line, const std::string& message) {
        if (error != nullptr) {
            *error = where(fileName, line) + message;
        }
        return false;
    };
    if (depth > kMaxIncludeDepth) {
        return fail(1, "includes nested too deeply");
    }
    std::vector<Lexeme> lexemes;
    if (!resource::lex(text, fileName, &lexemes, error)) {
        return false;
    }

    // Identifiers that name a #define are replaced by its value, as the preprocessor would.
    auto expand = [&](const ResourceToken& token, std::vector<ResourceToken>* out) {
        // The define's value was already expanded when it was defined, so it is not expanded
        // again. Its tokens take the line of use, and an empty define simply removes the
        // identifier.
        if (token.kind == ResourceToken::Kind::Identifier) {
            auto it = defines_.find(token.text);
            if (it != defines_.end()) {
                for (ResourceToken value : it->second) {
                    value.line = token.line;
                    out->push_back(value);
                }
                return;
            }
        }
        out->push_back(token);
    };

    enum class State { Outside, Header, Items };
    State state = State::Outside;
    ResourceBlock block;
    ResourceItem current;
    bool haveId = false;

    std::size_t i = 0;
    while (i < lexemes.size()) {
        const Lexeme& lexeme = lexemes[i];
        if (lexeme.kind == Lexeme::Kind::Directive) {
            std::vector<ResourceToken> rest;
            std::size_t j = i + 1;
            // A directive takes every lexeme up to the line end, and braces or a quoted type among
            // them are an error.
            for (; j < lexemes.size() && lexemes[j].kind != Lexeme::Kind::Newline; ++j) {
                if (lexemes[j].kind != Lexeme::Kind::Token) {
                    return fail(lexeme.token.line, "unexpected punctuation in #" + lexeme.token.text);
                }
                rest.push_back(lexemes[j].token);
            }
            const std::string& word = lexeme.token.text;
            if (word == "define") {
                if (rest.empty() || rest[0].kind != ResourceToken::Kind::Identifier) {
                    return fail(lexeme.token.line, "#define needs a name");
                }
                std::vector<ResourceToken> value;
                for (std::size_t k = 1; k < rest.size(); ++k) {
                    expand(rest[k], &value);
                }
                // Redefining a name replaces its earlier value.
                defines_[rest[0].text] = value;
            } else if (word == "include") {
                if (rest.size() != 1 || rest[0].kind != ResourceToken::Kind::String) {
                    return fail(lexeme.token.line, "#include needs one quoted file name");
                }
                // Candidates are tried in order, and the first readable one is parsed. If that one
                // fails to parse, the whole parse fails without trying the rest.
                std::vector<std::string> candidates{fileDir + "/" + rest[0].text};
                for (const std::string& dir : includeDirs) {
                    candidates.push_back(dir + "/" + rest[0].text);
                }
                bool found = false;
                for (const std::string& candidate : candidates) {
                    std::string included;
                    if (readWhole(candidate, &included)) {
                        if (!parse(included, candidate, directoryOf(candidate), includeDirs, error,
                                   depth + 1)) {
                            return false;
                        }
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    return fail(lexeme.token.line, "cannot find include \"" + rest[0].text + "\"");
                }
            } else if (word != "pragma" && word != "ifndef" && word != "ifdef" && word != "endif") {
                return fail(lexeme.token.line, "unsupported directive #" + word);
            }
            // Leaves i on the line's Newline, which the state machine then handles like any other
            // line end.
            i = j;
            continue;
        }

        switch (state) {
            case State::Outside:
                if (lexeme.kind == Lexeme::Kind::Newline) {
                    break;
                }
                if (lexeme.kind != Lexeme::Kind::Type) {
                    return fail(lexeme.token.line, "expected a resource type such as 'STR#'");
                }
                block = ResourceBlock();
                block.type = lexeme.token.text;
                block.file = fileName;
                block.line = lexeme.token.line;
                haveId = false;
                state = State::Header;
                break;
            case State::Header:
                if (lexeme.kind == Lexeme::Kind::Newline) {
                    break;
                }
                if (lexeme.kind == Lexeme::Kind::LBrace) {
                    if (!haveId) {
                        return fail(lexeme.token.line, "resource '" + block.type + "' has no id");
                    }
                    current = ResourceItem();
                    state = State::Items;
                    break;
                }
                if (lexeme.kind != Lexeme::Kind::Token) {
                    return fail(lexeme.token.line,
                                "unexpected punctuation in the header of '" + block.type + "'");
                }
                // The first header token is the id and may come through a define, as in "#define
                // ID 100" then "'STR#' ID {". It must expand to exactly one Number.
                if (!haveId) {
                    std::vector<ResourceToken> id;
                    expand(lexeme.token, &id);
                    if (id.size() != 1 || id[0].kind != ResourceToken::Kind::Number) {
                        return fail(lexeme.token.line,
                                    "resource id '" + lexeme.token.text + "' is not a number");
                    }
                    block.id = static_cast<int>(id[0].number);
                    haveId = true;
                } else {
                    // Header tokens after the id are kept, after expansion, in block.header.
                    expand(lexeme.token, &block.header);
                }
                break;
            case State::Items:
                // The tokens of one line form one item; its line is that of its first token.
                if (lexeme.kind == Lexeme::Kind::Token) {
                    if (current.tokens.empty()) {
                        current.line = lexeme.token.line;
                    }
                    expand(lexeme.token, &current.tokens);
                    break;
                }
                if (lexeme.kind == Lexeme::Kind::Newline || lexeme.kind == Lexeme::Kind::RBrace) {
                    if (!current.tokens.empty()) {
                        block.items.push_back(current);
                        current = ResourceItem();
                    }
                    if (lexeme.kind == Lexeme::Kind::RBrace) {
                        // Checked against every block added so far, including those from earlier
                        // scripts and from includes.
                        if (find(block.type, block.id) != nullptr) {
                            return fail(block.line, "resource '" + block.type + "' " +
                                                        std::to_string(block.id) + " is defined twice");
                        }
                        blocks_.push_back(block);
                        state = State::Outside;
                    }
                    break;
                }
                // For example, a nested '{' or a quoted type inside a block body.
                return fail(lexeme.token.line,
                            "unexpected punctuation inside '" + block.type + "' " + std::to_string(block.id));
        }
        ++i;
    }
    // The state is local to this call, so the text ending inside a block is an error even when
    // more text follows in the file that included it.
    if (state != State::Outside) {
        return fail(block.line, "resource '" + block.type + "' is not closed");
    }
    return true;
}

}  // namespace krx::sim
