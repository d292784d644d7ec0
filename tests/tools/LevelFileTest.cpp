// Writing and reading the level files the game ships.
#include <gtest/gtest.h>

#include "tests/tools/ReferenceRules.h"
#include "tools/solver/LevelFile.h"

namespace {

// Builds the small valid level that the write and read-back tests share. Packed states hold two
// decimal digits per layer with the bottom layer lowest, so 20202 is three layers of colour 2 and
// 1010101 is four of colour 1. The one pour moves the single 2 from bottle 0 onto bottle 2 and
// finishes it.
levels::LevelFile FirstLevel() {
    levels::LevelFile f;
    f.colorCount = 2;
    f.additionalBottle = 0;
    f.puzzle = {2, 1010101, 20202};
    f.answer = {{0, 2, 1}};
    return f;
}

TEST(LevelFile, WritesTheGamesKeyOrderOnOneLine) {
    EXPECT_EQ(levels::ToJson(FirstLevel()),
              "{\"ColorCount\":2,\"AdditionalBottle\":0,\"Puzzle\":[2,1010101,20202],"
              "\"Answer\":{\"OpCount\":1,\"Ops\":[{\"From\":0,\"To\":2,\"WaterLevel\":1}]}}\n");
}

TEST(LevelFile, ReadsBackWhatItWrote) {
    levels::LevelFile f = FirstLevel();
    // Bottle 1 is already full, so this pour could not be played: reading checks the file's form,
    // not the pours. Its three different numbers would expose swapped fields.
    f.answer.push_back({2, 1, 3});
    std::optional<levels::LevelFile> back = levels::FromJson(levels::ToJson(f));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->colorCount, f.colorCount);
    EXPECT_EQ(back->additionalBottle, f.additionalBottle);
    EXPECT_EQ(back->puzzle, f.puzzle);
    EXPECT_EQ(back->answer, f.answer);
}

TEST(LevelFile, AbsentKeysDefaultAndUnknownOnesAreIgnored) {
    std::optional<levels::LevelFile> f =
        levels::FromJson(R"({"Puzzle":[201,0],"Extra":{"Deep":[1,2]},"Answer":{"Note":"x"}})");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->colorCount, 0);
    EXPECT_EQ(f->additionalBottle, 0);
    EXPECT_EQ(f->puzzle, (std::vector<std::int32_t>{201, 0}));
    // An Answer with neither OpCount nor Ops reads as no pours, whereas a count of 1 without Ops
    // is rejected in the next test.
    EXPECT_TRUE(f->answer.empty());
}

TEST(LevelFile, RejectsMalformedFilesWithAReason) {
    struct Case {
        const char* text;
        // A fragment to look for in the error, not the whole message.
        const char* reason;
    };
    const Case cases[] = {
        {"", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"ColorCount":2})", "\"Puzzle\" is missing"},
        {R"({"Puzzle":201})", "\"Puzzle\" is missing or not an array"},
        {R"({"Puzzle":[201,"x"]})", "not a 32-bit integer"},
        {R"({"Puzzle":[99999999999]})", "not a 32-bit integer"},
        {R"({"ColorCount":"2","Puzzle":[]})", "\"ColorCount\""},
        {R"({"Puzzle":[],"Answer":[]})", "\"Answer\" is not an object"},
        {R"({"Puzzle":[],"Answer":{"OpCount":2,"Ops":[{"From":0,"To":1,"WaterLevel":1}]}})",
         "\"OpCount\" is 2"},
        {R"({"Puzzle":[],"Answer":{"OpCount":1}})", "no \"Ops\""},
        {R"({"Puzzle":[],"Answer":{"OpCount":1,"Ops":[{"From":0.5,"To":1,"WaterLevel":1}]}})", "\"From\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(levels::FromJson(c.text, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
