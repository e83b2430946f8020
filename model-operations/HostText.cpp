#include "model-operations/HostText.hpp"

namespace krx {

namespace {

bool isHighSurrogate(GS::UniChar unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

GS::UniString fitToTextField(const GS::UniString& text, USize capacity) {
    if (capacity == 0) {
        return {};
    }
    USize length = text.GetLength();
    if (length <= capacity - 1) {
        return text;
    }
    length = capacity - 1;
    // The unit at length - 1 is kept; when it opens a pair, its second half would be cut off.
    if (length > 0 && isHighSurrogate(text[length - 1])) {
        --length;
    }
    return text.GetPrefix(length);
}

void copyToTextField(GS::UniChar* field, const GS::UniString& text, USize capacity) {
    GS::CopyToField(field, capacity, fitToTextField(text, capacity));
}

std::string toUtf8(const GS::UniString& text) {
    return text.ToCStr(GS::CC_UTF8).str();
}

GS::UniString fromUtf8(const std::string& bytes) {
    return GS::UniString(bytes, GS::CC_UTF8);
}

}  // namespace krx
