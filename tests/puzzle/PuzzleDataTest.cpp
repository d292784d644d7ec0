// Reading puzzle files: fields by name, the text dump, and refusing bad files with one log line.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "puzzle/BottleWater.h"
#include "puzzle/PuzzleData.h"

namespace {

// Feeds JSON text to PuzzleData::Parse and checks both ways out: a filled PuzzleData with a silent
// log, or an empty optional with one log line. Texts that should load go through ParseQuietly,
// which captures the log around the call; the refusal tests open their own LogCapture because they
// have to read the line. A bottle is one integer whose decimal digits are taken in pairs, a colour
// code from 1 to 12 for each layer, so 2010201 is the four layers 02 01 02 01 and 0 is an empty
// bottle. The last test checks that encoding without JSON.
constexpr const char* kIllustration =
    R"({"ColorCount":2,"AdditionalBottle":1,"Puzzle":[2010201,1020102,0],"Answer":{"OpCount":0,"Ops":[]}})";

// The capture is opened before the parse, so a warning about a file that still loads fails the
// test too; Count("") matches every line, hence the wanted total of 0. It has to use EXPECT,
// because a gtest ASSERT returns without a value and does not compile in a function that returns
// one. The result may be empty, so it must hold a value before it is dereferenced.
std::optional<PuzzleData> ParseQuietly(const std::string& text, const char* name = "Data/Puzzle/T") {
    engine::LogCapture log;
    auto data = PuzzleData::Parse(text, name);
    EXPECT_EQ(log.Count(""), 0) << log.Text();
    return data;
}

TEST(PuzzleDataParse, IllustrationFieldsAndEightLineDump) {
    auto data = ParseQuietly(kIllustration);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->ColorCount, 2);
    EXPECT_EQ(data->AdditionalBottle, 1);
    EXPECT_EQ(data->Puzzle, (std::vector<int>{2010201, 1020102, 0}));
    // Four headed lines, three bottles on lines of their own and the move count make the eight.
    EXPECT_EQ(data->ToString(),
              "ColorCount : 2\n"
              "AdditionalBottle : 1\n"
              "Puzzle : \n"
              "    2010201\n"
              "    1020102\n"
              "    0\n"
              "Answer : \n"
              "    Count : 0\n");

    // A stored 0 has to reach the water model as a bottle without layers, not as one layer with
    // code 0.
    BottleWater third;
    third.InitWater(data->Puzzle[2]);
    EXPECT_TRUE(third.Empty());
}

TEST(PuzzleDataParse, DumpListsMovesWithoutWaterLevel) {
    auto data = ParseQuietly(
        R"({"Puzzle":[1010101,20202,2],"Answer":{"OpCount":2,"Ops":[{"From":2,"To":1,"WaterLevel":1},
            {"From":0,"To":2,"WaterLevel":4}]}})");
    ASSERT_TRUE(data);
    // Asserted rather than expected, because the next line indexes Ops[1].
    ASSERT_EQ(data->Answer.Ops.size(), 2u);
    EXPECT_EQ(data->Answer.Ops[1].WaterLevel, 4);
    // The second move keeps its level of 4 in the data, but its line in the dump is just "0 -> 2".
    EXPECT_EQ(data->ToString(),
              "ColorCount : 0\nAdditionalBottle : 0\nPuzzle : \n    1010101\n    20202\n    2\n"
              "Answer : \n    Count : 2\n    2 -> 1\n    0 -> 2\n");
}

TEST(PuzzleDataParse, ExtraKeysAtEveryLevelAreIgnored) {
    auto plain = ParseQuietly(
        R"({"ColorCount":1,"Puzzle":[10101,1],"Answer":{"OpCount":1,"Ops":[{"From":0,"To":1,"WaterLevel":4}]}})");
    auto extra = ParseQuietly(
        R"({"Theme":"sea","ColorCount":1,"Puzzle":[10101,1],"Hint":[1,2,"x"],
            "Answer":{"Solver":{"ms":3},"OpCount":1,
                      "Ops":[{"From":0,"Note":null,"To":1,"WaterLevel":4,"Cost":1.5}]},
            "colorcount":99})");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(extra);
    // Comparing the dumps covers the counts, the bottles and the moves at once. WaterLevel is not
    // part of the dump, so it is checked on its own below.
    EXPECT_EQ(extra->ToString(), plain->ToString());
    ASSERT_EQ(extra->Answer.Ops.size(), 1u);
    EXPECT_EQ(extra->Answer.Ops[0].WaterLevel, 4);
    EXPECT_EQ(extra->ColorCount, 1);  // keys are case-sensitive: "colorcount" is not "ColorCount"
}

// OpCount and Ops are read independently and not held against each other: an OpCount of 5 without
// Ops loads as 5 and 0, and one move without an OpCount loads as 0 and 1.
TEST(PuzzleDataParse, AbsentKeysKeepConstructedValues) {
    const struct {
        const char* text;
        int colorCount, additional, opCount;
        std::size_t ops;
    } cases[] = {
        {R"({"Puzzle":[10101,1]})", 0, 0, 0, 0},
        {R"({"Puzzle":[10101,1],"Answer":{}})", 0, 0, 0, 0},
        {R"({"Puzzle":[10101,1],"Answer":{"Ops":[{"To":1}]}})", 0, 0, 0, 1},
        {R"({"AdditionalBottle":3,"Puzzle":[10101,1],"Answer":{"OpCount":5}})", 0, 3, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto data = ParseQuietly(c.text);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->ColorCount, c.colorCount);
        EXPECT_EQ(data->AdditionalBottle, c.additional);
        EXPECT_EQ(data->Answer.OpCount, c.opCount);
        EXPECT_EQ(data->Answer.Ops.size(), c.ops);
    }
    auto noAnswer = ParseQuietly(R"({"Puzzle":[10101,1]})");
    EXPECT_EQ(
        noAnswer->ToString(),
        "ColorCount : 0\nAdditionalBottle : 0\nPuzzle : \n    10101\n    1\nAnswer : \n    Count : 0\n");
}

TEST(PuzzleDataParse, BoundaryTablesLoad) {
    // Each table must also pass the solvability checks: every colour's layers come to a multiple
    // of 4, and some bottle is still unfinished. In [10101,1] colour 1 has 3 + 1 = 4 layers; in
    // the eight-layer row colour 1 has 2 + 2 + 4 and colour 2 has 2 + 2 + 3 + 1.
    const char* good[] = {
        R"({"Puzzle":[10101,1]})",                                    // two bottles, one colour split
        R"({"Puzzle":[1020102,2010201,0,0,0,0,0,0,0,0,0,0,0,0,0]})",  // fifteen bottles
        R"({"Puzzle":[12111211,11121112]})",                          // highest codes, four layers
        R"({"Puzzle":[1010101,20202,2]})",                            // one bottle done, the rest not
        R"({"Puzzle":[1020102,2010201,1010101,20202,2]})",            // a colour in eight layers
        R"({"Puzzle":[10101, 1], "ColorCount": -1})",                 // informational fields are not judged
        " \n\t{\"Puzzle\":[10101,1]}\n",                              // surrounding whitespace
    };
    for (const char* text : good) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseQuietly(text));
    }
}

// The order of the checks shows in the cases. [1,2] alone is refused for its layer counts, but
// with a ColorCount of "2" or a bad move beside it the refusal names that field, so field types
// and move indices are judged before the table as a whole.
TEST(PuzzleDataParse, BadFilesAreRefusedWithOneLineNamingTheFileAndTheFault) {
    // 4294967297 is 2^32 + 1 and would turn into a valid 1 if it were cut to 32 bits, so the range
    // has to be checked before narrowing. 2.0 is refused although its value is whole, because it
    // is a floating-point number in JSON. With two bottles the indices are 0 and 1, which makes To
    // = 2 the first one out of range.
    const struct {
        const char* text;
        const char* fault;  // part of the log line
    } cases[] = {
        {"", "not valid JSON"},
        {R"({"Puzzle":[1,2])", "not valid JSON"},
        {R"({"Puzzle":[1,2]} trailing)", "not valid JSON"},
        {R"([1,2,3])", "not a JSON object"},
        {R"({"ColorCount":2})", "no \"Puzzle\" key"},
        {R"({"Puzzle":"1,2"})", "\"Puzzle\" is not an array"},
        {R"({"Puzzle":{"0":1,"1":2}})", "\"Puzzle\" is not an array"},
        {R"({"Puzzle":[1]})", "holds 1 bottles"},
        {R"({"Puzzle":[]})", "holds 0 bottles"},
        {R"({"Puzzle":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", "holds 16 bottles"},
        {R"({"Puzzle":[1,"2"]})", "Puzzle[1] is not a 32-bit integer"},
        {R"({"Puzzle":[1,2.5]})", "Puzzle[1] is not a 32-bit integer"},
        {R"({"Puzzle":[1,2.0]})", "Puzzle[1] is not a 32-bit integer"},
        {R"({"Puzzle":[true,1]})", "Puzzle[0] is not a 32-bit integer"},
        {R"({"Puzzle":[null,1]})", "Puzzle[0] is not a 32-bit integer"},
        {R"({"Puzzle":[1,4294967297]})", "Puzzle[1] is not a 32-bit integer"},
        {R"({"Puzzle":[1,1301]})", "Puzzle[1] = 1301 is not"},            // code 13
        {R"({"Puzzle":[10001,1]})", "Puzzle[0] = 10001 is not"},          // a 0 pair inside
        {R"({"Puzzle":[1,101010101]})", "Puzzle[1] = 101010101 is not"},  // five layers
        {R"({"Puzzle":[-201,1]})", "Puzzle[0] = -201 is not"},
        {R"({"Puzzle":[1,2],"ColorCount":"2"})", "\"ColorCount\" is not a 32-bit integer"},
        {R"({"Puzzle":[1,2],"AdditionalBottle":[1]})", "\"AdditionalBottle\" is not a 32-bit integer"},
        {R"({"Puzzle":[1,2],"Answer":[]})", "\"Answer\" is not an object"},
        {R"({"Puzzle":[1,2],"Answer":{"OpCount":1.5}})", "Answer.\"OpCount\" is not a 32-bit integer"},
        {R"({"Puzzle":[1,2],"Answer":{"Ops":{}}})", "\"Answer.Ops\" is not an array"},
        {R"({"Puzzle":[1,2],"Answer":{"Ops":[3]}})", "Answer.Ops[0] is not an object"},
        {R"({"Puzzle":[1,2],"Answer":{"Ops":[{"From":"0","To":1}]}})", "Answer.Ops[0].\"From\" is not"},
        {R"({"Puzzle":[1,2],"Answer":{"Ops":[{"From":0,"To":1},{"From":0,"To":2}]}})",
         "Answer.Ops[1].To = 2 is not a bottle"},
        {R"({"Puzzle":[1,2],"Answer":{"Ops":[{"From":-1,"To":1}]}})",
         "Answer.Ops[0].From = -1 is not a bottle"},
        // Numbers beyond double range: the library's out_of_range, not its parse_error.
        {"1e400", "not valid JSON (number overflow parsing '1e400')"},
        {"1e407", "not valid JSON (number overflow"},
        {R"({"Puzzle":[10101,1e400]})", "not valid JSON (number overflow"},
        {R"({"Puzzle":[10101,1],"Answer":{"OpCount":-1e999}})", "not valid JSON (number overflow"},
        // Well formed, but no one can finish the table.
        {R"({"Puzzle":[0,0]})", "every bottle is empty"},
        {R"({"Puzzle":[1010101,0]})", "solved before the first pour"},
        {R"({"Puzzle":[1010101,2020202,0]})", "solved before the first pour"},
        {R"({"Puzzle":[1,2]})", "colour 1 has 1 layers, not a multiple of 4"},
        {R"({"Puzzle":[1010101,20202,202]})", "colour 2 has 5 layers"},
        {R"({"Puzzle":[1020102,2010201,12,0]})", "colour 12 has 1 layers"},
    };
    // Layers are summed over the whole table. In [1010101,20202,202] colour 2 has 3 + 2 = 5; in
    // [1020102,2010201,12,0] colours 1 and 2 have 2 + 2 = 4 each, which leaves the single layer of
    // 12 as the fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        EXPECT_FALSE(PuzzleData::Parse(c.text, "Data/Puzzle/77"));
        // With one line in total, finding the prefix once and the fault once means that both stand
        // in that same line.
        EXPECT_EQ(log.Count(""), 1) << log.Text();
        EXPECT_EQ(log.Count("puzzle file Data/Puzzle/77 refused: "), 1) << log.Text();
        EXPECT_EQ(log.Count(c.fault), 1) << log.Text();
    }
}

// A parser's error message may quote the token it failed on, and here that token is about 200,000
// characters long.
TEST(PuzzleDataParse, ARefusalQuotesLittleOfALargeFile) {
    const std::string longString(200000, 'x');
    const std::string cases[] = {
        "{\"Puzzle\":\"" + longString,            // a string that never closes
        "[1" + std::string(200000, '0') + "]",    // one number of 200 001 digits
        "{\"Puzzle\":[1,2]," + longString + "}",  // a bare word
    };
    for (const auto& text : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(PuzzleData::Parse(text, "Data/Puzzle/9"));
        // The failure text is cut as well, or a failing run would print the whole file itself.
        EXPECT_EQ(log.Count("puzzle file Data/Puzzle/9 refused: not valid JSON"), 1)
            << log.Text().substr(0, 300);
        // The limit is on all the captured text, so the prefix and the file name count towards the
        // 300.
        EXPECT_LT(log.Text().size(), 300u) << log.Text().substr(0, 300);
    }
}

TEST(PuzzleDataParse, WaterStateValidity) {
    // 1200 fails because its lowest pair is 00 beneath a 12, 1000001 has two 00 pairs between its
    // layers, and 99 is a code above 12. 1212121212 has valid codes only, but five of them.
    const struct {
        int state;
        bool valid;
    } cases[] = {
        {0, true},       {1, true},     {12, true},       {13, false},         {100, false},
        {101, true},     {1200, false}, {12121212, true}, {1212121212, false}, {-1, false},
        {2010201, true}, {99, false},   {1000001, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PuzzleData::IsValidWaterState(c.state), c.valid) << c.state;
    }
}

}  // namespace
