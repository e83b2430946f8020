/*
 * Implements the host's UTF-16 string: conversion between byte strings and code units, editing,
 * searching, letter case, and copying into fixed-size UTF-16 fields. Bytes enter through convertIn
 * and leave through convertOut, which choose the UTF-8 codec or a one-byte-per-unit mapping by the
 * character code. Case-insensitive search and comparison lower both sides with one unit-for-unit
 * table, so an index found in the lowered copy is also an index in the original. Starts and
 * lengths past the end are clamped or give an empty result.
 */
#include "host/api/UniString.hpp"

#include <algorithm>

namespace GS {
namespace {

// Decodes UTF-8. The lead byte's high bits fix how many continuation bytes follow and which of its
// own bits count; each continuation adds six bits. For C3 A9 the lead gives 0x03, the next byte
// adds 0x29, and (0x03 << 6) | 0x29 = 0xE9.
std::u16string fromUtf8(const char* bytes, std::size_t length) {
    std::u16string out;
    out.reserve(length);
    std::size_t i = 0;
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < length) {
        const unsigned char c = byteAt(i);
        char32_t code = 0xFFFD;
        std::size_t extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else {
            // Bytes 0x80–0xBF (a stray continuation) and 0xF8–0xFF start no sequence and become
            // one U+FFFD each.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool valid = true;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            // The bound check keeps a sequence cut off by the end of the input from reading past
            // length.
            if (i + k >= length || (byteAt(i + k) & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (byteAt(i + k) & 0x3F);
            }
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Stepping one byte, not the whole sequence, lets a valid lead byte right after a
            // broken sequence still be decoded.
            ++i;
            continue;
        }
        i += extra + 1;
        // Code points above 0xFFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose
        // top ten bits 0x3D and low ten bits 0x200 give D83D DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

// Encodes UTF-16 as UTF-8, joining a high surrogate with a following low one into one code point,
// then writing one to four bytes by its size.
std::string toUtf8(const char16_t* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// The default code is a one-byte code page: the host's reference does not say which code it is, so
// it is taken to be one that UTF-8 texts do not survive, and a text of anything but plain ASCII must
// name its code.
std::u16string convertIn(const char* bytes, std::size_t length, GSCharCode charCode) {
    // Every code but CC_UTF8, CC_Latin1 included, maps each byte to the code unit of the same
    // value.
    if (charCode != CC_UTF8) {
        std::u16string out;
        for (std::size_t i = 0; i < length; ++i) {
            out.push_back(static_cast<unsigned char>(bytes[i]));
        }
        return out;
    }
    return fromUtf8(bytes, length);
}

std::string convertOut(const char16_t* text, std::size_t length, GSCharCode charCode) {
    if (charCode != CC_UTF8) {
        std::string out;
        for (std::size_t i = 0; i < length; ++i) {
            out.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : '?');
        }
        return out;
    }
    return toUtf8(text, length);
}

// Letter case for the scripts the add-on's users write in: ASCII, Latin-1 and Latin Extended-A,
// which hold the German and Polish letters.
char16_t lower(char16_t c) {
    // A–Z and the Latin-1 capitals 0xC0–0xDE, apart from 0xD7, each have their small letter 0x20
    // higher.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<char16_t>(c + 0x20);
    }
    // Latin Extended-A pairs a capital with the next unit: even capitals, except in 0x139–0x148
    // and 0x179–0x17E where capitals are odd. So 0x104 becomes 0x105 and 0x141 (odd, in range)
    // becomes 0x142. 0x178 pairs with 0xFF instead.
    if (c >= 0x100 && c <= 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x178) {
            return 0xFF;
        }
        if (oddUpper ? (c % 2 == 1) : (c % 2 == 0 && c != 0x138)) {
            return static_cast<char16_t>(c + 1);
        }
    }
    return c;
}

// Mirrors lower: 0xF7 is skipped, 0xFF goes to 0x178, and in Latin Extended-A each small letter
// steps down one; 0x131 stays.
char16_t upper(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x100 && c <= 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper ? (c % 2 == 0) : (c % 2 == 1 && c != 0x131)) {
            return static_cast<char16_t>(c - 1);
        }
    }
    return c;
}

std::u16string lowered(const std::u16string& s) {
    std::u16string out = s;
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

}  // namespace

// A null pointer gives an empty string; otherwise the bytes up to the first NUL are converted.
UniString::UniString(const char* bytes, GSCharCode charCode) {
    if (bytes != nullptr) {
        text_ = convertIn(bytes, std::char_traits<char>::length(bytes), charCode);
    }
}

// The string's size is used, so embedded NUL bytes are converted too.
UniString::UniString(const std::string& bytes, GSCharCode charCode)
    : text_(convertIn(bytes.data(), bytes.size(), charCode)) {}

UniString::UniString(const UniChar* text) {
    if (text != nullptr) {
        text_ = text;
    }
}

// Copies exactly length units, NULs included; a null pointer gives an empty string.
UniString::UniString(const UniChar* text, USize length) {
    if (text != nullptr) {
        text_.assign(text, length);
    }
}

UniString::CStr UniString::ToCStr(GSCharCode charCode) const {
    return CStr(convertOut(text_.data(), text_.size(), charCode));
}

UniString::CStr UniString::ToCStr(USize from, USize length, GSCharCode charCode) const {
    // Through GetSubstring, a start past the end gives an empty byte string instead of throwing.
    const UniString part = GetSubstring(from, length);
    return part.ToCStr(charCode);
}

UniString& UniString::Append(const UniString& other) {
    text_ += other.text_;
    return *this;
}

UniString& UniString::operator+=(UniChar c) {
    text_.push_back(c);
    return *this;
}

UniString UniString::GetSubstring(USize from, USize length) const {
    // substr would throw for a start past the end, so that case returns empty; a long length is
    // shortened, so GetSubstring(2, 100) of "abcd" is "cd".
    if (from >= text_.size()) {
        return UniString();
    }
    return UniString(text_.substr(from, length));
}

UniString UniString::GetSuffix(USize length) const {
    if (length >= text_.size()) {
        return *this;
    }
    return UniString(text_.substr(text_.size() - length));
}

void UniString::Truncate(USize length) {
    // Only shortens; a length at or above the current one changes nothing.
    if (length < text_.size()) {
        text_.resize(length);
    }
}

void UniString::Delete(USize from, USize length) {
    if (from < text_.size()) {
        text_.erase(from, length);
    }
}

void UniString::Insert(USize at, const UniString& text) {
    text_.insert(std::min(at, text_.size()), text.text_);
}

USize UniString::FindFirst(const UniString& what, USize from, CaseComparison cmp) const {
    if (cmp == CaseInsensitive) {
        // Both sides are lowered on each call; a start past the end finds nothing and gives
        // MaxIndex.
        const std::size_t at = lowered(text_).find(lowered(what.text_), from);
        return at == std::u16string::npos ? MaxIndex : at;
    }
    const std::size_t at = text_.find(what.text_, from);
    return at == std::u16string::npos ? MaxIndex : at;
}

USize UniString::FindFirst(UniChar c, USize from) const {
    const std::size_t at = text_.find(c, from);
    return at == std::u16string::npos ? MaxIndex : at;
}

USize UniString::FindLast(const UniString& what) const {
    // An empty pattern is found at the end, so the result is the text's length.
    const std::size_t at = text_.rfind(what.text_);
    return at == std::u16string::npos ? MaxIndex : at;
}

USize UniString::FindLast(UniChar c) const {
    const std::size_t at = text_.rfind(c);
    return at == std::u16string::npos ? MaxIndex : at;
}

bool UniString::Contains(const UniString& what, CaseComparison cmp) const {
    return FindFirst(what, 0, cmp) != MaxIndex;
}

bool UniString::BeginsWith(const UniString& what) const {
    // A text shorter than what compares only its own units and differs, giving false; an empty
    // what gives true.
    return text_.compare(0, what.text_.size(), what.text_) == 0;
}

bool UniString::EndsWith(const UniString& what) const {
    return text_.size() >= what.text_.size() &&
           text_.compare(text_.size() - what.text_.size(), what.text_.size(), what.text_) == 0;
}

USize UniString::ReplaceAll(const UniString& what, const UniString& with) {
    // An empty pattern matches at every position, so the loop would never end; nothing is
    // replaced.
    if (what.text_.empty()) {
        return 0;
    }
    USize count = 0;
    std::size_t at = 0;
    while ((at = text_.find(what.text_, at)) != std::u16string::npos) {
        text_.replace(at, what.text_.size(), with.text_);
        // Searching resumes after the inserted text, so it is never matched again: "a" to "aa" in
        // "aa" gives "aaaa" and a count of 2.
        at += with.text_.size();
        ++count;
    }
    return count;
}

USize UniString::ReplaceAll(UniChar what, UniChar with) {
    USize count = 0;
    for (char16_t& c : text_) {
        if (c == what) {
            c = with;
            ++count;
        }
    }
    return count;
}

void UniString::SetToLowerCase() {
    text_ = lowered(text_);
}

void UniString::SetToUpperCase() {
    std::transform(text_.begin(), text_.end(), text_.begin(), upper);
}

UniString UniString::ToLowerCase() const {
    UniString copy = *this;
    copy.SetToLowerCase();
    return copy;
}

UniString UniString::ToUpperCase() const {
    UniString copy = *this;
    copy.SetToUpperCase();
    return copy;
}

void UniString::Trim() {
    // Only space, tab, line feed and carriage return count; the end is stripped first, then the
    // start in one erase.
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!text_.empty() && isSpace(text_.back())) {
        text_.pop_back();
    }
    std::size_t start = 0;
    while (start < text_.size() && isSpace(text_[start])) {
        ++start;
    }
    text_.erase(0, start);
}

int UniString::Compare(const UniString& other, CaseComparison cmp) const {
    const int result =
        cmp == CaseInsensitive ? lowered(text_).compare(lowered(other.text_)) : text_.compare(other.text_);
    // compare may return any magnitude, so it is folded to -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

UniString operator+(const UniString& a, const UniString& b) {
    UniString out = a;
    out.Append(b);
    return out;
}

UniString operator+(const UniString& a, const char* b) {
    return a + UniString(b);
}

UniString operator+(const char* a, const UniString& b) {
    return UniString(a) + b;
}

USize ucslen(const UniChar* text) {
    return text == nullptr ? 0 : std::char_traits<char16_t>::length(text);
}

USize ucsncpy(UniChar* destination, const UniChar* source, USize capacity) {
    // Capacity 0 leaves no room even for the terminator, so nothing is written.
    if (destination == nullptr || capacity == 0) {
        return 0;
    }
    USize n = 0;
    // Stops at the source's NUL or after capacity - 1 units: capacity 4 and "abcdef" give "abc"
    // plus NUL and return 3. A null source gives an empty field.
    while (source != nullptr && n + 1 < capacity && source[n] != 0) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = 0;
    return n;
}

USize CopyToField(UniChar* destination, USize capacity, const UniString& text) {
    // ToUStr is read up to a NUL, so copying stops at the text's first embedded NUL.
    return ucsncpy(destination, text.ToUStr(), capacity);
}

}  // namespace GS
