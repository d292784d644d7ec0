// "Data/Config/Male": the boys' character templates by stage.
#include "fuzz/ConfigTarget.h"
#include "fuzz/RoleTemplatesTarget.h"

GLASSWORKS_FUZZ_TARGET("config_Male") {
    return fuzz::FuzzConfig<MaleConfig>(data, size,
                                        [](const MaleConfig& c) { fuzz::CheckRoleTemplates(c.AllMale); });
}
