// Settings files damaged in ways SQLite's quick check does not see, for the tests of the store and of
// the progress it keeps.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Changes the last letter of key in the settings table's row while the key index still holds the old
// key: the file's pages are sound (quick_check passes), but table and index disagree (integrity_check
// fails), so the entry reads under another name while writes of key update that row in vain. The file
// must hold no write-ahead log (a closed store's file does not). Fails the running test when the file
// did not come out that way.
void DamageKeyRow(const std::filesystem::path& file, const std::string& key);

}  // namespace testsupport
