/*
 * Checks the foundation types the simulated host gives add-ons, with no host fixture: the hash
 * table's add, put, delete and lookup rules, and how UniString reads bytes into UTF-16 by the
 * character code it is given, falls back to a one-byte default code, compares with or without case
 * and copies into fixed fields. It also checks GUID text parsing and printing, and that API
 * records stay trivially copyable so they can be zeroed with {} and copied as plain memory.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "host/api/ACAPinc.hpp"

namespace {

TEST(FoundationTypesTest, HashTableAddKeepsTheStoredValueAndPutReplacesIt) {
    GS::HashTable<GS::UniString, int> table;
    EXPECT_TRUE(table.Add("b", 1));
    // Add refuses a key that is already present and keeps the stored value, so the Get below still
    // sees 1; only Put overwrites it.
    EXPECT_FALSE(table.Add("b", 2));
    EXPECT_EQ(table.Get("b"), 1);
    table.Put("b", 3);
    EXPECT_EQ(table.Get("b"), 3);
    table.Add("a", 4);
    table.Add("c", 5);
    EXPECT_TRUE(table.Delete("b"));
    EXPECT_FALSE(table.Delete("b"));
    EXPECT_EQ(table.Keys(), (std::vector<GS::UniString>{"a", "c"}));
    EXPECT_EQ(table.Get("c"), 5);
    int value = 0;
    // A missing key is reported two ways: the out-parameter form returns false, and the
    // one-argument form throws std::out_of_range.
    EXPECT_FALSE(table.Get("b", &value));
    EXPECT_THROW(table.Get("b"), std::out_of_range);
}

TEST(FoundationTypesTest, UniStringConvertsByTheCodeItIsGivenAndComparesIgnoringCase) {
    // Fourteen UTF-16 units: Łódź gives four, the two spaces and Straße give eight more, and the
    // clef needs two.
    const GS::UniString text("Łódź Straße 𝄞", GS::CC_UTF8);
    EXPECT_EQ(text.GetLength(), 14u);  // the clef is a surrogate pair
    EXPECT_STREQ(text.ToCStr(GS::CC_UTF8).Get(), "Łódź Straße 𝄞");
    // The default code holds one byte a character: UTF-8 bytes that do not name their code become a
    // character each, and a character the code cannot hold comes back as '?'.
    struct Case {
        const char* what;
        GS::UniString text;
        std::u16string units;
        std::string defaultBytes;
    };
    // With no code given, the two UTF-8 bytes of ß become two characters, while the single byte
    // \xDF becomes ß, so the default code maps each byte to one character.
    const Case cases[] = {
        {"UTF-8 bytes by default", GS::UniString("ß"), u"\u00C3\u009F", "\xC3\x9F"},
        {"one byte by default", GS::UniString("\xDF"), u"ß", "\xDF"},
        {"beyond one byte", GS::UniString(u"Łódź"), u"Łódź",
         "?\xF3"
         "d?"},
        {"the same in Latin-1", GS::UniString("\xDF", GS::CC_Latin1), u"ß", "\xDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text.ToU16String(), c.units);
        EXPECT_EQ(c.text.ToCStr().str(), c.defaultBytes);
    }
    EXPECT_EQ(
        GS::UniString("ŁÓDŹ", GS::CC_UTF8).Compare(GS::UniString("łódź", GS::CC_UTF8), GS::CaseInsensitive),
        0);
    EXPECT_LT(GS::UniString("apple").Compare("Banana", GS::CaseInsensitive), 0);
    // In a case-sensitive compare, uppercase letters sort before lowercase ones, so apple follows
    // Banana; when case is ignored it comes first.
    EXPECT_GT(GS::UniString("apple").Compare("Banana"), 0);
    // Broken UTF-8 becomes replacement characters instead of being dropped or overread.
    EXPECT_EQ(GS::UniString("a\xC3", GS::CC_UTF8).GetLength(), 2u);

    GS::UniString path("C:\\a\\b");
    EXPECT_EQ(path.ReplaceAll(u'\\', u'/'), 2u);
    EXPECT_EQ(path, "C:/a/b");

    GS::UniChar field[4];
    // The field holds four units and one of them goes to the terminator, so three of the six
    // characters are copied and 3 is returned.
    EXPECT_EQ(GS::CopyToField(field, 4, "abcdef"), 3u);
    EXPECT_EQ(GS::UniString(field), "abc");
}

TEST(FoundationTypesTest, GuidTextRoundTripsAndRejectsNonGuids) {
    const char* text = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    const API_Guid guid = APIGuidFromString(text);
    EXPECT_EQ(APIGuidToString(guid), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // Parsing accepts lowercase hex and text without braces; printing gives uppercase hex without
    // braces.
    EXPECT_EQ(APIGuidFromString("6f9619ff-8b86-d011-b42d-00c04fc964ff"), guid);
    EXPECT_TRUE(APIGuidIsNull(APIGuidFromString("not a guid")));
    // A single non-hex digit at the end makes the whole text a null GUID, not a partly parsed one.
    EXPECT_TRUE(APIGuidIsNull(APIGuidFromString("6F9619FF-8B86-D011-B42D-00C04FC964FG")));
}

TEST(FoundationTypesTest, RecordsCanBeZeroedAndCopiedAsPlainMemory) {
    EXPECT_TRUE(std::is_trivially_copyable_v<API_Element>);
    EXPECT_TRUE(std::is_trivially_copyable_v<API_ElementMemo>);
    EXPECT_TRUE(std::is_trivially_copyable_v<API_DatabaseInfo>);
    EXPECT_TRUE(std::is_trivially_copyable_v<API_GhostRecord>);
    EXPECT_TRUE(std::is_trivially_copyable_v<API_StoryInfo>);
    // FourCC puts the first character in the highest byte: K, O, B and J are 0x4B, 0x4F, 0x42 and
    // 0x4A.
    EXPECT_EQ(FourCC("KOBJ"), 0x4B4F424Au);
}

}  // namespace
