#pragma once

#include <string>

#include "host/api/Types.hpp"
#include "host/api/UniString.hpp"

// Texts that go into the host's fixed-size text fields (names and reference IDs of elements and
// databases hold 255 characters and a terminating 0).

namespace krx {

constexpr USize kHostTextFieldCapacity = 256;

// `text` cut to what a text field of `capacity` code units holds, by whole characters: a character
// made of two UTF-16 units that would straddle the end is left out entirely rather than halved.
GS::UniString fitToTextField(const GS::UniString& text, USize capacity = kHostTextFieldCapacity);

// Copies `text`, cut as above, into the field and terminates it.
void copyToTextField(GS::UniChar* field, const GS::UniString& text, USize capacity = kHostTextFieldCapacity);

// The add-on's texts are UTF-8 bytes (section names, paths, translations); the host's default
// character code is not UTF-8, so every conversion names it through these two.
std::string toUtf8(const GS::UniString& text);
GS::UniString fromUtf8(const std::string& bytes);

}  // namespace krx
