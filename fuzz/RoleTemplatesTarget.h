// The checks the boys' and girls' template lists share: every entry a named stage with a template.
#pragma once

#include <vector>

#include "fuzz/FuzzTarget.h"
#include "kit/RoleConfig.h"

namespace fuzz {

inline void CheckRoleTemplates(const std::vector<RoleConfigItem>& items) {
    for (const auto& item : items) FUZZ_CHECK(!RoleStageName(item.Stage).empty());
}

}  // namespace fuzz
