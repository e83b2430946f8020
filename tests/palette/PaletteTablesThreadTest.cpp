// The listener thread asks containsRow() and hands over mergers while the main thread adds, removes,
// imports and clears rows. Run under the thread sanitizer: every access to the tables is guarded.

#include <atomic>
#include <thread>

#include "tests/palette/PaletteFixture.hpp"
#include "tests/support/WaitUntil.hpp"

namespace krx::palette::test {
namespace {

using PaletteTables = PaletteTest;

// Builds a layout merger whose parent is the given UUID, and names it after the listener's round
// so that each round hands over a merger with a different name.
krx::Merger mergerFor(const std::string& parent, int generation) {
    krx::Merger merger = makeMerger(parent, krx::Sheet::LAYOUT, krx::Point3d(), krx::Point3d(1, 1, 0));
    merger.setName("merger " + std::to_string(generation));
    return merger;
}

// Cycles through eight UUIDs. For example, i = 13 gives "{5}", as i = 5 does, so both threads keep
// meeting the same rows and rows of repeated UUIDs.
std::string uuidOf(int i) {
    return "{" + std::to_string(i % 8) + "}";
}

TEST_F(PaletteTables, TheListenerThreadReadsRowsAndAddsMergersWhileTheMainThreadChangesThem) {
    set(keys::kImportMerger, true);
    set(keys::kCreateWorksheets, false);
    set(keys::kWarnAboutDuplicates, false);
    openPalette();
    KorvexPalette* shared = KorvexPalette::GetInstance();

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::atomic<bool> strangerSeen{false};
    // Each round asks for one cycled UUID and for one UUID no row carries, then hands over a
    // merger for the cycled UUID; rounds counts only finished rounds.
    std::thread listener([&] {
        for (int i = 0; !stop.load(); ++i) {
            shared->containsRow(uuidOf(i));
            // "{never listed}" is never given to addNewRow, so true here would mean containsRow
            // read a table that the other thread was changing.
            if (shared->containsRow("{never listed}")) {
                strangerSeen = true;
            }
            shared->addNewMerger(mergerFor(uuidOf(i), i));
            ++rounds;
        }
    });
    // Waits until the listener has finished a round, so that the main thread's changes overlap
    // with its reads and additions.
    ASSERT_TRUE(krx::test::waitUntil([&] { return rounds.load() > 0; }));

    // Over the 40 rounds, imports run at i = 0, 5, …, 35, removals every third round, and clear()
    // at i = 16 and i = 33.
    for (int i = 0; i < 40; ++i) {
        palette()->addNewRow(makeSection("N" + std::to_string(i), uuidOf(i)), false);
        palette()->RebuildListContent();
        if (i % 5 == 0) {
            EXPECT_TRUE(palette()->startImportProcessWithoutWorksheet(1));
        }
        if (i % 3 == 0) {
            // Removes the UUID one ahead in the cycle; at i = 0 that is "{1}", before any row
            // carries it.
            palette()->removeRow(uuidOf(i + 1), true, false, false);
            palette()->RebuildListContent();
        }
        if (i % 17 == 16) {
            palette()->clear();
        }
    }
    // Waits for one more full round after the last change, so the listener has run against the
    // final tables before it is stopped.
    const int before = rounds.load();
    ASSERT_TRUE(krx::test::waitUntil([&] { return rounds.load() > before; }));
    stop = true;
    listener.join();

    EXPECT_FALSE(strangerSeen.load());
    // Mergers survive clear(), and the listener went on adding them for "{0}" after the last
    // clear.
    EXPECT_TRUE(palette()->mergerOf(uuidOf(0)).has_value());
    EXPECT_TRUE(logged("Import Merger instead of Layout/Section"));
    EXPECT_FALSE(elementsOfType(API_PictureID).empty());
}

}  // namespace
}  // namespace krx::palette::test
