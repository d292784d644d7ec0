// The part every configuration target shares: the file's text read as the resource store reads it,
// then the record's checked reader. A refused file must say why and leave the record as it was (the
// game then keeps its built-in fallback); an accepted one is handed to the target's own checks of what
// the record promises its readers.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzTarget.h"

namespace fuzz {

template <class Record, class Check>
int FuzzConfig(const std::uint8_t* data, std::size_t size, Check&& check) {
    static const bool quiet = (QuietLog(), true);
    (void)quiet;
    // As engine::Resources::LoadJson parses a file's text: no exceptions, a discarded value on error.
    const auto json = nlohmann::json::parse(std::string(Text(data, size)), nullptr, false);
    if (json.is_discarded()) return 0;

    const Record fallback = Record::BuiltIn();
    Record record = fallback;
    std::string error;
    if (!Record::FromJson(json, record, error)) {
        FUZZ_CHECK_MSG(!error.empty(), "a refused file must say why");
        FUZZ_CHECK_MSG(record == fallback, "a refused file changed the record");
        return 0;
    }
    check(record);
    // The loader hands out copies; a copy must answer as the original.
    const Record copy = record;
    check(copy);
    return 0;
}

}  // namespace fuzz
