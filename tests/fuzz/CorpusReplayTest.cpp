// Every fuzz target fed every file of its corpus (fuzz/corpus/<target>/: the hand-made seeds and each
// reproducer a fuzzing run found), so a fault once found stays found in the ordinary build. A failed
// check aborts with the target's message and the file's name.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

// Makes one test out of each registered fuzz target and feeds it the files of its corpus folder
// one by one, expecting 0 for each. The target's name ties everything together: it picks the
// folder, finds the entry function and names the test. A separate test goes the other way, from
// folders to targets, so that a folder whose target was renamed or removed doesn't sit there
// unused.
const fs::path kCorpus = GLASSWORKS_FUZZ_CORPUS;

std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // A directory is listed in no particular order. Sorting makes each run replay the files in the
    // same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Read(const fs::path& file) {
    // Binary mode keeps the bytes exactly as stored, with no translation of line endings.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& t : fuzz::Targets()) names.push_back(t.name);
    std::sort(names.begin(), names.end());
    return names;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EveryFileOfTheCorpusPassesTheTarget) {
    const auto& targets = fuzz::Targets();
    auto target = std::find_if(targets.begin(), targets.end(), [](const auto& t) { return t.name == GetParam(); });
    ASSERT_NE(target, targets.end());
    const fs::path folder = kCorpus / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << "no corpus for " << GetParam();
    const auto files = Files(folder);
    EXPECT_FALSE(files.empty()) << "an empty corpus replays nothing";
    for (const auto& file : files) {
        const std::string bytes = Read(file);
        // Set before the call, because a target that aborts gives no chance to name the file
        // afterwards.
        fuzz::SetCurrentInput(file.string());
        EXPECT_EQ(target->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0)
            << file;
    }
    fuzz::SetCurrentInput({});
}

// GoogleTest accepts only letters, digits and underscores in this suffix, so target names must
// keep to those.
INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

TEST(CorpusReplayCoverage, EveryCorpusFolderHasATarget) {
    const auto names = TargetNames();
    const std::set<std::string> targets(names.begin(), names.end());
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(targets.count(entry.path().filename().string())) << entry.path();
        }
    }
}

}  // namespace
