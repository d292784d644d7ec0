// "Data/Config/Female": the girls' character templates by stage.
#include "fuzz/ConfigTarget.h"
#include "fuzz/RoleTemplatesTarget.h"

GLASSWORKS_FUZZ_TARGET("config_Female") {
    return fuzz::FuzzConfig<FemaleConfig>(
        data, size, [](const FemaleConfig& c) { fuzz::CheckRoleTemplates(c.AllFemale); });
}
