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

// A host string as the add-on's UTF-8 bytes, for the log.
std::string toUtf8(const GS::UniString& text);

}  // namespace krx
