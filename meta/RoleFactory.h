// The pools of character models: one template per stage and gender, boys first then girls in one list,
// and the maps from a stage to its template's index.
#pragma once

#include <map>

#include "kit/Pools.h"
#include "kit/RoleConfig.h"
#include "meta/Role.h"

class RoleFactory : public OrvaneKit::Pools<RoleFactory, Role> {
public:
    // The records to build the list from when the factory wakes; null means the shipped ones.
    static inline const MaleConfig* MaleSource = nullptr;
    static inline const FemaleConfig* FemaleSource = nullptr;

    std::map<RoleStage, int> maleStageToIndex;    // into InstanceTemplates
    std::map<RoleStage, int> femaleStageToIndex;  // continues after the male entries

    RoleFactory() { defaultSize = 0; }  // models are big; each is made on first demand, then pooled

    // The character for the level being played and the chosen gender.
    Role* NewRole();
    Role* NewRole(RoleStage stage);
    // A stage the gender's map lacks falls back to that gender's youngest template, then to template 0,
    // with a warning; null only when nothing can be instantiated.
    Role* NewRole(RoleStage stage, GenderType gender);
    Role* NewRole(int type);

    // The template index for a stage and gender; -1 when the map has none.
    int IndexOf(RoleStage stage, GenderType gender) const;

    // Fills the template list and both maps from the two records.
    void BuildTemplates(const MaleConfig& male, const FemaleConfig& female);

protected:
    void OnAwake() override;
};
