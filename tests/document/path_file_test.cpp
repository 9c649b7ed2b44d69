/*
 * Exercises the text form of paths: writing one path as a section, reading sections back into a
 * document, and the message each kind of broken text produces. The fixture installs a recording
 * prompter before each test, so messages can be compared as strings. Reading adds to the
 * document's path list and sets its active index, and tests that reuse the document must reset
 * both. Insertion at an index is checked here too.
 */
#include "document/paths/path_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/path_operations.h"
#include "platform/message_box.h"

namespace {

class PathFileTest : public ::testing::Test {
protected:
    PathFileTest()
    {
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        doc.SetCanvasSize(100, 100);
    }
    // The prompter is global, so it is taken out again before the next test runs.
    ~PathFileTest() override { SetMessagePrompter(nullptr); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const PathRecord* path : doc.GetPathList())
            names.push_back(path->name.value_or(""));
        return names;
    }
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const RecordingPrompter::Entry& entry : prompts->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    std::shared_ptr<RecordingPrompter> prompts;
    CImageDoc doc;
};

// Coordinates are cut toward zero, not rounded down: 3.7 becomes 3 and -2.5 becomes -2, where a
// floor would give -3.
TEST_F(PathFileTest, WritesOneSectionWithTruncatedCoordinates)
{
    auto* points = new PathPointList;
    points->AddTail(path_point_new(PATH_POINT_ANCHOR, 3.7, -2.5));
    points->AddTail(path_point_new(PATH_POINT_CONTROL, 10, 10));
    PathRecord* path = path_new(nullptr, 1, points, 1, 4, 0, "Outline");
    EXPECT_EQ(PathFileText(path), "[PATH]\nPOINTS=2\nCLOSED=1\nDRAW=0\nSTATE=4\n"
                                  "TYPE=1 X=3 Y=-2\nTYPE=2 X=10 Y=10\n");
    path_free(path);
}

// Each section read goes to the front of the list. The first takes the name "Path", the second
// finds it taken and becomes "Path#1" at index 0, which is also the active one. Both line endings
// are accepted, and reading keeps fractions such as 10.5 that writing would cut off.
TEST_F(PathFileTest, ReadsSectionsBeforeTheOneReadLast)
{
    ReadPathText("[PATH]\r\nPOINTS=2\r\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=1 X=10.5 Y=3\n"
                 "TYPE=2 X=11 Y=4\n\n[PATH]\nPOINTS=1\nCLOSED=1\nDRAW=7\nSTATE=4\n"
                 "TYPE=1 X=1 Y=1\n\n\n",
                 &doc, "two.pth");
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Path#1", "Path"}));
    EXPECT_EQ(doc.GetActivePathIndex(), 0);
    const PathRecord* first = doc.GetPathList()[1];
    EXPECT_EQ(first->closed, 0);
    EXPECT_EQ(first->state, 2);
    EXPECT_DOUBLE_EQ(first->points->GetHead()->x, 10.5);
    EXPECT_EQ(doc.GetPathList()[0]->closed, 1);
}

// Reading stops at the first fault with a single message, but sections completed before it stay in
// the document, hence one path left where a valid section comes first.
TEST_F(PathFileTest, FaultsEndTheReadingWithTheirMessage)
{
    const std::string valid = "[PATH]\nPOINTS=1\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=1 X=1 Y=1\n";
    struct Case {
        std::string text;
        std::string message;
        std::size_t pathsLeft;
    };
    // The two large counts fail at different stages: 99999999999 does not fit a 32-bit int and
    // fails with the section's header, while 2000000000 fits and fails only when the point lines
    // run out after one.
    const std::vector<Case> cases = {
        {"", "Failed to read from f.pth", 0},
        {"[PATH\nPOINTS=1\n", "Failed to read from f.pth", 0},
        {"[PATH]\nPOINTS=1\nCLOSED=0\nSTATE=2\n", "Failed to read path from f.pth", 0},
        {"[PATH]\nPOINTS=0\nCLOSED=0\nDRAW=0\nSTATE=2\n", "No points specified in path file f.pth",
         0},
        {"[PATH]\nPOINTS=99999999999\nCLOSED=0\nDRAW=0\nSTATE=2\n",
         "Failed to read path from f.pth", 0},
        {valid + "[PATH]\nPOINTS=1\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=0 X=1 Y=1\n",
         "Invalid point type passed\n", 1},
        {valid + "[PATH]\nPOINTS=1\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=4 X=1 Y=1\n",
         "Invalid point type passed\n", 1},
        {"[PATH]\nPOINTS=2000000000\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=1 X=1 Y=1\n",
         "Failed to read path points from f.pth", 0},
        {"[PATH]\nPOINTS=1\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=1 X=nan Y=1\n",
         "Failed to read path points from f.pth", 0},
        {"[PATH]\nPOINTS=1\nCLOSED=0\nDRAW=0\nSTATE=2\nTYPE=1 X=1e300 Y=1\n",
         "Failed to read path points from f.pth", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The list holds plain pointers and clearing it frees nothing, so the paths must be freed
        // first.
        for (PathRecord* path : doc.GetPathList())
            path_free(path);
        doc.GetPathList().clear();
        doc.SetActivePathIndex(-1);
        prompts->prompts.clear();
        ReadPathText(c.text, &doc, "f.pth");
        EXPECT_EQ(Prompts(), std::vector<std::string>{c.message});
        EXPECT_EQ(doc.GetPathList().size(), c.pathsLeft);
    }
}

// The list grows by one each round, so 0 in an empty list, 5 in a list of one and -1 in a list of
// two land at 0, 1 and 2. The inserted path becomes the active one each time.
TEST_F(PathFileTest, InsertPathAtPastTheEndAppends)
{
    for (int index : {0, 5, -1}) {
        PathRecord* path = path_new(&doc, 1, nullptr, 0, 0, 0, std::to_string(index));
        const int at = InsertPathAt(&doc, path, index);
        EXPECT_EQ(at, static_cast<int>(doc.GetPathList().size()) - 1);
        EXPECT_EQ(doc.GetActivePathIndex(), at);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"0", "5", "-1"}));
}

} // namespace
