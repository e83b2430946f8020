// The bundle's resource folder and its object library added to the project.
#include <filesystem>

#include "model-operations/ObjectLibrary.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

class ObjectLibraryTest : public ModelOperationsFixture {
protected:
    void SetUp() override {
        ModelOperationsFixture::SetUp();
        std::filesystem::create_directories(library());
    }

    std::string resources() const { return bundle_ + "/Contents/Resources/"; }
    std::string library() const { return resources() + "Korvex Library"; }

    static std::vector<std::string> libraries() {
        std::vector<std::string> paths;
        for (const GS::UniString& path : host().project().libraries) {
            paths.push_back(path.ToCStr().str());
        }
        return paths;
    }
};

TEST_F(ObjectLibraryTest, TheResourceFolderLiesInsideTheBundle) {
    // Asking for the path alone writes no log line; the "PlugIn Path: " lines seen in the other
    // tests come from adding the library.
    EXPECT_EQ(getPlugInPath(), resources());
    EXPECT_TRUE(logLines().empty());

    // Another bundle location, as the host reports it.
    resetHost();
    // The bundle sits under tmp() so its folders can be made; the attach needs only its
    // Contents/Resources folder, not the library folder.
    const std::string other = tmp() + "/Applications/Host/Add-Ons/X.bundle";
    std::filesystem::create_directories(other + "/Contents/Resources");
    krx::sim::InProcessAddOn addOn;
    addOn.bundlePath = other;
    std::string error;
    // A positive result means the add-on is attached; otherwise the host's message in error is
    // printed with the failure.
    ASSERT_GT(host().attachAddOn(addOn, &error), 0) << error;
    EXPECT_EQ(getPlugInPath(), other + "/Contents/Resources/");
}

TEST_F(ObjectLibraryTest, TheBuiltBundleCarriesTheFolderThatIsAdded) {
    resetHost();
    krx::sim::InProcessAddOn addOn;
    // This is the bundle the build produced, not the fixture's, so the test checks that the build
    // put the library folder where addKorvexLibrary() looks for it.
    addOn.bundlePath = KRX_BUNDLE_DIR;
    std::string error;
    ASSERT_GT(host().attachAddOn(addOn, &error), 0) << error;

    EXPECT_EQ(addKorvexLibrary(), NoError);
    EXPECT_EQ(libraries(),
              std::vector<std::string>{std::string(KRX_BUNDLE_DIR) + "/Contents/Resources/Korvex Library"});
}

TEST_F(ObjectLibraryTest, TheLibraryIsAddedOncePerProject) {
    EXPECT_EQ(addKorvexLibrary(), NoError);
    // The second call finds the path already listed, logs the skip line instead of adding, and
    // still answers NoError.
    EXPECT_EQ(addKorvexLibrary(), NoError);

    EXPECT_EQ(libraries(), std::vector<std::string>{library()});
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"PlugIn Path: " + resources(), "Add Korvex lib path: " + library(),
                                        "PlugIn Path: " + resources(),
                                        "Korvex Library alread loaded - skip autoload"}));

    // A new project lists nothing: the library is added again.
    host().newProject(false);
    EXPECT_EQ(addKorvexLibrary(), NoError);
    EXPECT_EQ(libraries(), std::vector<std::string>{library()});
}

TEST_F(ObjectLibraryTest, AnotherSpellingOfTheFolderIsAnotherLibrary) {
    // The same folder with a trailing slash is another string, so the add-on appends its own
    // spelling after it and the list holds both.
    host().project().libraries.push_back(GS::UniString(library() + "/"));
    EXPECT_EQ(addKorvexLibrary(), NoError);
    EXPECT_EQ(libraries(), (std::vector<std::string>{library() + "/", library()}));
}

TEST_F(ObjectLibraryTest, RefusalsAreLoggedAndTheirCodeReturned) {
    // Each case makes one named host call fail once with code, then checks addKorvexLibrary()'s
    // result, the lines logged after the path line, and that no library was added.
    struct Case {
        const char* fault;
        GSErrCode code;
        GSErrCode result;
        std::vector<std::string> log;  // after "PlugIn Path: ..."
        bool emptyPath;
    };
    // When the own location is refused, the result is not the injected code, and the error line
    // comes before an empty "PlugIn Path: " line.
    const Case cases[] = {
        {"ACAPI_GetOwnLocation", APIERR_GENERAL, -7003, {}, true},
        {"GLIB",
         APIERR_MEMFULL,
         APIERR_MEMFULL,
         {"Error in APIEnv_GetLibrariesID " + std::to_string(APIERR_MEMFULL)},
         false},
        {"ALIB",
         APIERR_BADPARS,
         APIERR_BADPARS,
         {"Add Korvex lib path: ", "Error in APIEnv_AddLibrariesID " + std::to_string(APIERR_BADPARS)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Marking before each case keeps logLines() to what this case wrote.
        markLog();
        host().failNext(c.fault, 1, c.code);

        EXPECT_EQ(addKorvexLibrary(), c.result);

        std::vector<std::string> expected;
        if (c.emptyPath) {
            expected = {"Error in ACAPI_GetOwnLocation " + std::to_string(APIERR_GENERAL), "PlugIn Path: "};
        } else {
            expected = {"PlugIn Path: " + resources()};
        }
        for (const std::string& line : c.log) {
            // The table cannot call library(), so the bare "Add Korvex lib path: " entry is
            // completed here.
            expected.push_back(line == "Add Korvex lib path: " ? line + library() : line);
        }
        EXPECT_EQ(logLines(), expected);
        EXPECT_TRUE(libraries().empty());
    }

    // The folder missing from the bundle: the host refuses to add it.
    std::filesystem::remove_all(library());
    markLog();
    // No fault is injected: the host itself answers APIERR_BADPARS for a folder that does not
    // exist, as in the ALIB case.
    EXPECT_EQ(addKorvexLibrary(), APIERR_BADPARS);
    EXPECT_EQ(logLines().back(), "Error in APIEnv_AddLibrariesID " + std::to_string(APIERR_BADPARS));
    EXPECT_TRUE(libraries().empty());
}

}  // namespace
