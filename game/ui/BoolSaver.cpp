/*
 * Writes one configured bool to the save store when the component starts.
 */
#include "game/ui/BoolSaver.h"

#include "game/frame/SaveManagement.h"
#include "game/ui/ConditionGroup.h"

void BoolSaver::Start() {
    std::string filled = ConditionGroup::ProcessString(key);
    if (!filled.empty())
        SaveManagement::SaveBool(filled, value);
}
