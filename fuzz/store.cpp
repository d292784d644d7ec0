// A settings file of any content, opened, read, written and opened again, in a folder of its own. What
// was already saved is never lost: a file the store cannot use is either moved aside byte for byte or
// left as it was. Once the store says its writes reach a file, every write it did not report as failed
// is there on the next open, with its type.
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/Store.h"
#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {
int gErrors = 0;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines go nowhere, but errors are counted: a write the store reported as failed is not expected back.
void CountErrorsOnly() {
    engine::Log::SetEnabled(true);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Error) ++gErrors;
    });
}

// The copies Open made of a file it could not use.
std::vector<fs::path> BrokenCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            copies.push_back(entry.path());
    }
    return copies;
}
}  // namespace

GLASSWORKS_FUZZ_TARGET("store") {
    static const bool counting = (CountErrorsOnly(), true);
    (void)counting;
    const fs::path& folder = fuzz::ScratchFolder();
    fuzz::EmptyFolder(folder);
    const fs::path file = folder / Store::DefaultFileName;
    const std::string original(fuzz::Text(data, size));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << original;
    }

    const bool writable = Store::Open(file);
    const auto copies = BrokenCopies(folder);
    FUZZ_CHECK(copies.size() <= 1);
    if (!copies.empty()) FUZZ_CHECK_MSG(ReadAll(copies[0]) == original, "a file moved aside was changed");
    if (!writable && copies.empty())
        FUZZ_CHECK_MSG(ReadAll(file) == original, "a file the store did not take was changed");

    // Every entry reads back through its own type as Entries shows it.
    const auto entries = Store::Entries();
    for (const auto& [key, text] : entries) {
        switch (Store::TypeOf(key)) {
            case Store::Type::Int:
                FUZZ_CHECK(text == std::to_string(Store::GetInt(key, 0)));
                break;
            case Store::Type::Float:
                FUZZ_CHECK_MSG(!std::isnan(Store::GetFloat(key, 0.f)), "a float entry reads as NaN");
                break;
            case Store::Type::String:
                FUZZ_CHECK(text == Store::GetString(key, ""));
                break;
            case Store::Type::None:
                FUZZ_CHECK_MSG(false, "a listed entry has no type");
        }
    }

    gErrors = 0;
    Store::SetInt("FuzzInt", 7);
    Store::SetFloat("FuzzFloat", 0.25f);
    Store::SetString("FuzzText", "text");
    // An entry of the file changes type; the probes' own keys are left to them.
    std::string replaced = "FuzzReplaced";
    for (const auto& entry : entries)
        if (entry.first.rfind("Fuzz", 0) != 0) {
            replaced = entry.first;
            break;
        }
    Store::SetString(replaced, "replaced");
    bool groupKept = false;
    {
        engine::StoreTransaction group;
        Store::SetInt("FuzzGroup", 3);
        Store::SetInt("FuzzInt", 8);
        groupKept = group.Commit();
    }
    const bool allWritten = writable && gErrors == 0;
    FUZZ_CHECK(Store::GetInt("FuzzInt", 0) == (groupKept ? 8 : 7));
    Store::Close();

    if (!allWritten) return 0;
    FUZZ_CHECK_MSG(Store::Open(file), "a file the store wrote must open again");
    FUZZ_CHECK(BrokenCopies(folder).size() == copies.size());
    FUZZ_CHECK(Store::GetInt("FuzzInt", 0) == (groupKept ? 8 : 7));
    FUZZ_CHECK(Store::GetFloat("FuzzFloat", 0.f) == 0.25f);
    FUZZ_CHECK(Store::GetString("FuzzText", "") == "text");
    FUZZ_CHECK(Store::GetString(replaced, "") == "replaced");
    FUZZ_CHECK(Store::GetInt("FuzzGroup", 0) == (groupKept ? 3 : 0));
    Store::Close();
    return 0;
}
