/*
 * Checks how paths and files get names that are not yet taken, how path ids are given out and
 * looked up, and when a document counts as having an active path. The numbering rests on one rule:
 * a plain "#number" ending is stripped to find the base, then the first free number is put on it.
 * Path names are compared with those listed in a document, file names with the files in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/ImageDoc.h"
#include "document/PathNames.h"
#include "document/PathRecord.h"
#include "temp_home.h"

namespace {

class StoredPathsTest : public ::testing::Test {
protected:
    // Appends straight to the list, so paths keep the order of the calls and the active index
    // stays as it was.
    PathRecord* List(const std::string& name)
    {
        PathRecord* path = path_new(&doc, 1, nullptr, 0, 1, 0, name);
        doc.GetPathList().push_back(path);
        return path;
    }
    CImageDoc doc;
};

// "Path#1" is taken and strips to "Path", whose first free number is 2. "Path#007" is no plain
// number ending, so the whole name serves as the base and gives "Path#007#1".
TEST_F(StoredPathsTest, NewNamesTakeTheFirstFreeNumberOfTheirBase)
{
    List("Path");
    List("Path#1");
    List("Path#007");
    const struct {
        const char* asked;
        const char* given;
    } cases[] = {
        {"Path", "Path#2"},         {"Path#1", "Path#2"},   {"Path#007", "Path#007#1"},
        {"Other", "Other"},         {"Path#2", "Path#2"},
    };
    for (const auto& c : cases) {
        PathRecord* path = path_new(&doc, 1, nullptr, 0, 1, 0, c.asked);
        EXPECT_EQ(path->name, c.given) << c.asked;
        // The new path was never listed, so freeing it leaves "Path#2" available to the later
        // rows.
        path_free(path);
    }
    // Without a document there is nothing to compare with: the name stays as asked and the id is
    // 0.
    PathRecord* loose = path_new(nullptr, 1, nullptr, 0, 1, 0, "Path");
    EXPECT_EQ(loose->name, "Path");
    EXPECT_EQ(loose->id, 0);
    path_free(loose);
}

// A leading zero, a lone zero, a missing number or trailing letters all keep the name whole. Only
// the last ending goes, so "a#1#2" becomes "a#1".
TEST(PathNames, OnlyAPlainNumberSuffixIsStripped)
{
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"Path#12", "Path"}, {"Path#012", "Path#012"}, {"Path#0", "Path#0"},
        {"Path#", "Path#"},  {"Path#3a", "Path#3a"},   {"Path", "Path"},
        {"a#1#2", "a#1"},    {"#5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_strip_number_suffix(c.name), c.base) << c.name;
}

TEST_F(StoredPathsTest, IdsAreSerialAndCopiesKeepThemOnlyWithoutADocument)
{
    PathRecord* first = List("Path#2");
    PathRecord* second = List("B");
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_EQ(path_find_by_id(&doc, second->id), second);
    EXPECT_EQ(path_find_by_id(&doc, 0), nullptr);
    EXPECT_EQ(path_find_by_id(nullptr, first->id), nullptr);
    EXPECT_EQ(path_find_by_id(&doc, 999), nullptr);

    // Takes the name a copy of the first path would get, so the loose copy shows that no check is
    // made without a document.
    List("Path#2 copy");
    PathRecord* loose = path_copy(nullptr, first);
    EXPECT_EQ(loose->name, "Path#2 copy"); // not made unique
    EXPECT_EQ(loose->id, first->id);
    EXPECT_EQ(loose->points, nullptr);
    PathRecord* listed = path_copy(&doc, first);
    EXPECT_GT(listed->id, second->id);
    path_free(loose);
    path_free(listed);
}

// A listed path without points is returned as the active path, yet HasActivePath denies it.
// Indexes -1 and 2 lie outside the list of two and give null.
TEST_F(StoredPathsTest, TheActivePathIsTheListedOneAtTheIndexWithPoints)
{
    EXPECT_EQ(doc.GetActivePath(), nullptr);
    PathRecord* empty = List("Empty");
    PathRecord* drawn = List("Drawn");
    drawn->points = new PathPointList;
    drawn->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 1, 2));
    const struct {
        int index;
        PathRecord* active;
        BOOL has;
    } cases[] = {{-1, nullptr, FALSE}, {0, empty, FALSE}, {1, drawn, TRUE}, {2, nullptr, FALSE}};
    for (const auto& c : cases) {
        doc.SetActivePathIndex(c.index);
        EXPECT_EQ(doc.GetActivePath(), c.active) << c.index;
        EXPECT_EQ(doc.HasActivePath(), c.has) << c.index;
    }
}

TEST(PathNames, UniqueFileNamesNumberTheStemAndKeepTheExtension)
{
    TempFolder folder;
    const std::string picture = folder.Write("picture.jpg");
    EXPECT_EQ(path_make_unique_file_name(folder / "free.jpg"), folder / "free.jpg");
    EXPECT_EQ(path_make_unique_file_name(picture), folder / "picture#1.jpg");
    folder.Write("picture#1.jpg");
    EXPECT_EQ(path_make_unique_file_name(picture), folder / "picture#2.jpg");
    // "picture#3.jpg" strips to "picture", and the search starts from the lowest number, so the
    // result fills the gap at 2 and does not go on to 4.
    const std::string third = folder.Write("picture#3.jpg");
    EXPECT_EQ(path_make_unique_file_name(third), folder / "picture#2.jpg");
    // A dot in a folder's name is no extension of the file.
    const std::string bare = folder.Write("my.photos/raw");
    EXPECT_EQ(path_make_unique_file_name(bare), folder / "my.photos/raw#1");
}
} // namespace
