// Orthophoto tiles placed as pictures, grouped and locked, as the host receives them.
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model-operations/Pictures.hpp"
#include "model-operations/Worksheets.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

// Every test starts with a color worksheet made for section "S" and the log marked after it, so
// the pictures are created in that worksheet's database and only their own log lines are checked.
class PicturesTest : public ModelOperationsFixture {
protected:
    void SetUp() override {
        ModelOperationsFixture::SetUp();
        const krx::Section s = section("S", "{U}");
        worksheet_ = createNewWorksheet(&s, GS::UniString("color"));
        // A zero ID means the worksheet was not made; the assertion stops the test, since every
        // case needs it.
        ASSERT_NE(worksheet_, API_DatabaseUnId{});
        markLog();
    }

    // A real image at `path` (its folders made), in the format its content says, not its name.
    static std::string writeImage(const std::string& path, int width = 8, int height = 4) {
        // The image is always saved as PNG, whatever the file's extension, so a ".tif" name still
        // holds PNG bytes; the bytes written are returned so a picture's data can be compared
        // exactly.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return fileBytes(path);
    }

    static std::string fileBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        // The whole file is read in binary; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // With the default corners the expected box is x 2 to 6 and y 1 to 4; the z value 7 does not
    // appear in it.
    static krx::Tile tile(const std::string& path, krx::Point3d leftBottom = {2.0, 1.0, 7.0},
                          krx::Point3d rightUpper = {6.0, 4.0, 7.0}) {
        krx::Tile t;
        t.filePath = path;
        t.projectedLeftBottom = leftBottom;
        t.projectedRightUpper = rightUpper;
        // Far-off values, so a box built from this corner would fail the checks on destBox.
        t.projectedLeftUpper = {-100.0, -100.0, -100.0};  // not used
        t.id = 3;
        return t;
    }

    static const krx::sim::ElementRecord* record(const API_Guid& guid) {
        return host().project().element(guid);
    }

    API_DatabaseUnId worksheet_{};
};

TEST_F(PicturesTest, ThePictureHoldsTheFileByteForByteInItsBoxAndLayer) {
    host().project().layers.push_back({"Orthophotos", false});
    const std::string path = tmp() + "/data/ortho/sec_1.color.tif";
    const std::string bytes = writeImage(path);
    // Fields the add-on sets by their byte position: a field it forgets keeps what the defaults hold.
    API_PictureType& defaults = host().project().defaults[API_PictureID].picture;
    defaults.field128 = 0x7A7A;
    defaults.field134 = 0xA5;
    defaults.field136 = -1;
    // The snapshot is taken after the defaults are changed, so the undo comparison below includes
    // them.
    const QJsonObject before = projectState();

    const API_Guid guid = Do_CreatePicture(tile(path), 2);

    ASSERT_FALSE(APIGuidIsNull(guid));
    const krx::sim::ElementRecord* picture = record(guid);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->database, worksheet_);
    EXPECT_EQ(picture->element.header.layer, 2);
    const API_PictureType& p = picture->element.picture;
    // The box takes x and y from projectedLeftBottom (2, 1) and projectedRightUpper (6, 4).
    EXPECT_EQ(p.destBox.xMin, 2.0);
    EXPECT_EQ(p.destBox.yMin, 1.0);
    EXPECT_EQ(p.destBox.xMax, 6.0);
    EXPECT_EQ(p.destBox.yMax, 4.0);
    EXPECT_EQ(p.field128, 0);
    EXPECT_EQ(p.field134, 0);
    EXPECT_EQ(p.field136, 0);
    EXPECT_EQ(p.field212, 6);
    EXPECT_EQ(p.field216, 5);
    // Only the last extension is dropped: "sec_1.color.tif" gives "sec_1.color".
    EXPECT_EQ(text(p.pictName), "sec_1.color");
    // The file is PNG despite its ".tif" name, and the picture still carries its exact bytes.
    EXPECT_EQ(picture->pictureData, bytes);
    EXPECT_EQ(host().undoNames().back(), "Create Image");
    // The size line is printed under "Tiff" whatever the file's format.
    EXPECT_EQ(host().debugOutput().back(), "Tiff file size: " + std::to_string(bytes.size()));
    EXPECT_TRUE(logLines().empty());

    // Its undo entry takes back the picture and nothing else.
    ASSERT_TRUE(host().undo());
    EXPECT_EQ(projectState(), before);
}

TEST_F(PicturesTest, ThePictureNameIsTheFilesBaseName) {
    struct Case {
        std::string relative;
        std::string name;
    };
    // A dot in a folder name ("ortho.d") is not taken for an extension, a file without an
    // extension keeps its whole name, and a non-ASCII name comes through the UTF-8 conversion
    // unchanged.
    const Case cases[] = {
        {"/data/ortho/sec_1.color.tif", "sec_1.color"},
        {"/data/ortho.d/tile", "tile"},
        {"/data/plain.png", "plain"},
        {"/data/ünïcode tile.png", "ünïcode tile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const std::string path = tmp() + c.relative;
        writeImage(path);
        const API_Guid guid = Do_CreatePicture(tile(path), 1);
        ASSERT_NE(record(guid), nullptr);
        EXPECT_EQ(text(record(guid)->element.picture.pictName), c.name);
    }
}

TEST_F(PicturesTest, AnUnorderedBoxIsPassedAsItComes) {
    const std::string path = tmp() + "/t.png";
    writeImage(path);
    // The corners are swapped, so leftBottom lies above and right of rightUpper; destBox keeps
    // them as given, with no reordering.
    const API_Guid guid = Do_CreatePicture(tile(path, {6.0, 4.0, 0.0}, {2.0, 1.0, 0.0}), 1);
    ASSERT_NE(record(guid), nullptr);
    const API_Box& box = record(guid)->element.picture.destBox;
    EXPECT_EQ(box.xMin, 6.0);
    EXPECT_EQ(box.yMin, 4.0);
    EXPECT_EQ(box.xMax, 2.0);
    EXPECT_EQ(box.yMax, 1.0);
}

TEST_F(PicturesTest, EveryFailureGivesTheZeroGuidItsLogLineAndReleasesTheFile) {
    const std::string image = tmp() + "/ok.png";
    writeImage(image);
    const std::string notAnImage = tmp() + "/notes.png";
    std::ofstream(notAnImage) << "no image here";
    const std::string empty = tmp() + "/empty.png";
    // The temporary stream creates a zero-byte file, which the file check rejects with the same
    // code as the text file above.
    std::ofstream{empty};

    struct Case {
        const char* what;
        std::string path;
        const char* fault;  // "" for none
        GSErrCode code;
        std::string line;  // "" for none
        bool printsSize;
    };
    // The faults follow the steps of Do_CreatePicture: defaults, file check, open, length,
    // allocation, read, creation, memo release. The size line is printed after the allocation and
    // before the read, so only the last three cases print it.
    const Case cases[] = {
        {"defaults refused", image, "ACAPI_Element_GetDefaults", APIERR_BADPARS,
         "ACAPI_Element_GetDefaults error: " + std::to_string(APIERR_BADPARS), false},
        {"missing file", tmp() + "/missing.png", "", 0, "GetFileInfo error: -5 " + tmp() + "/missing.png",
         false},
        {"no image", notAnImage, "", 0, "GetFileInfo error: -6 " + notAnImage, false},
        {"empty file", empty, "", 0, "GetFileInfo error: -6 " + empty, false},
        {"cannot open", image, "IO::File::Open", ErrIO, "", false},
        {"no length", image, "IO::File::GetDataLength", ErrIO, "", false},
        {"no memory", image, "BMAllocateHandle", ErrMemoryFull, "", false},
        {"short read", image, "IO::File::ReadBin", ErrIO, "", true},
        {"creation refused", image, "ACAPI_Element_Create", APIERR_BADDATABASE,
         "ACAPI_Element_Create error: " + std::to_string(APIERR_BADDATABASE), true},
        {"memo release refused", image, "ACAPI_DisposeElemMemoHdls", APIERR_GENERAL, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        markLog();
        const std::size_t debugLines = host().debugOutput().size();
        const std::size_t before = host().project().elements.size();
        // An empty fault name means no injected fault; the failure then comes from the file
        // itself.
        if (c.fault[0] != '\0') {
            host().failNext(c.fault, 1, c.code);
        }

        const API_Guid guid = Do_CreatePicture(tile(c.path), 1);

        // A fault that the run never reached is cleared so it cannot hit the next case.
        host().clearFaults();
        // Only the refused memo release comes after the element exists, so that case still returns
        // a GUID and adds one element.
        const bool created = std::string(c.what) == "memo release refused";
        EXPECT_EQ(APIGuidIsNull(guid), !created);
        EXPECT_EQ(host().project().elements.size(), before + (created ? 1 : 0));
        EXPECT_EQ(logLines(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_EQ(host().debugOutput().size(), debugLines + (c.printsSize ? 1 : 0));
        // Leaks are checked per case, so each failing path must release the file and its handles
        // before returning.
        EXPECT_TRUE(host().leaks().empty()) << leaksText(host().leaks());
    }
}

TEST_F(PicturesTest, PicturesAreGroupedAndLockedAsOneEntryEach) {
    GS::Array<API_Guid> pictures;
    for (int i = 0; i < 3; ++i) {
        const std::string path = tmp() + "/tile_" + std::to_string(i) + ".png";
        writeImage(path);
        // The tiles lie side by side, tile i covering x from i to i + 1.
        pictures.Push(Do_CreatePicture(tile(path, {i * 1.0, 0.0, 0.0}, {i + 1.0, 1.0, 0.0}), 1));
    }
    const API_Guid group = groupElements(pictures);
    ASSERT_FALSE(APIGuidIsNull(group));
    ASSERT_NE(host().project().group(group), nullptr);
    // The group lists its members in the order the pictures were created.
    EXPECT_EQ(host().project().group(group)->members,
              (std::vector<API_Guid>(pictures.begin(), pictures.end())));

    GS::Array<API_Guid> groupOnly;
    groupOnly.Push(group);
    // Only the group's GUID is passed, yet each of the three pictures ends up locked.
    EXPECT_TRUE(lockElements(groupOnly));
    for (const API_Guid& guid : pictures) {
        EXPECT_TRUE(record(guid)->element.header.locked);
    }
    // Each picture, the grouping and the lock is one undo entry: five in all.
    EXPECT_EQ(host().undoNames(), (std::vector<std::string>{"Create Image", "Create Image", "Create Image",
                                                            "CreateGrouping", "Lock Image"}));
    EXPECT_TRUE(logLines().empty());

    // Undoing the lock and the group gives back the loose, unlocked pictures.
    ASSERT_TRUE(host().undo());
    // Two undos take back the lock and then the grouping, in reverse order.
    ASSERT_TRUE(host().undo());
    EXPECT_TRUE(host().project().groups.empty());
    for (const API_Guid& guid : pictures) {
        EXPECT_FALSE(record(guid)->element.header.locked);
        EXPECT_TRUE(APIGuidIsNull(record(guid)->element.header.groupGuid));
    }
}

TEST_F(PicturesTest, RefusedGroupingAndLockingAreLogged) {
    const std::string path = tmp() + "/t.png";
    writeImage(path);
    GS::Array<API_Guid> one;
    one.Push(Do_CreatePicture(tile(path), 1));
    markLog();

    // The host refuses an empty list; the answer is logged.
    EXPECT_TRUE(APIGuidIsNull(groupElements(GS::Array<API_Guid>())));
    host().failNext("ACAPI_ElementGroup_Create", 1, APIERR_GENERAL);
    EXPECT_TRUE(APIGuidIsNull(groupElements(one)));
    host().failNext("LOCK", 1, APIERR_REFUSEDCMD);
    EXPECT_FALSE(lockElements(one));
    // Nothing to lock: the host is not asked, since it would lock what the person has selected.
    host().project().selection = {one[0]};
    const std::size_t tools = host().callCount("ACAPI_Element_Tool");
    EXPECT_TRUE(lockElements(GS::Array<API_Guid>()));
    EXPECT_EQ(host().callCount("ACAPI_Element_Tool"), tools);
    EXPECT_FALSE(record(one[0])->element.header.locked);

    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "ACAPI_ElementGroup_Create (group, groupGuid): " + std::to_string(APIERR_BADPARS),
                  "ACAPI_ElementGroup_Create (group, groupGuid): " + std::to_string(APIERR_GENERAL),
                  "Locking elem success error: " + std::to_string(APIERR_REFUSEDCMD)}));
    EXPECT_TRUE(host().project().groups.empty());
    EXPECT_FALSE(record(one[0])->element.header.locked);
    // The refused grouping and lock add no undo entry, leaving only the picture's creation.
    EXPECT_EQ(host().undoNames(), std::vector<std::string>{"Create Image"});
}

}  // namespace
