#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenSize.h"
#include "game/level/EasyPool.h"

namespace InLevel {

class LevelInformation;

// The level builder. It runs once when the level scene starts, before any other level component: it
// takes the play's parameters from the contract, fills the shared record, creates the canvases, the
// line groups, their segments and the notes from the chart, hands every component its lists, sorts
// the judge list, gives the notes their real times and sets loadOver. A chart or scene it cannot use
// is refused with an error (BuildError) and loadOver stays false, so nothing of the level moves.
class LevelControl : public engine::Component {
public:
    static constexpr int kExecutionOrder = -10000;

    engine::Ref<LevelInformation> levelInformation;
    // Object templates; each builds under the parent it is given.
    engine::TemplateFactory canvasTemplate;
    // Its object carries a LinesGroupInformation.
    engine::TemplateFactory linesGroupTemplate;
    // Its object carries a LineInformation.
    engine::TemplateFactory lineTemplate;
    // Indexed by note type; each object carries a NoteInformation.
    std::vector<engine::TemplateFactory> noteTemplates;
    // An end marker.
    engine::TemplateFactory EndPoint;
    engine::Ref<engine::GameObject> LinesGroupsObject;
    // Indexed by a note renderer's poolIndex.
    std::vector<engine::Ref<EasyPool>> notePools;
    engine::Ref<EasyPool> linePool;
    engine::Ref<EasyPool> ringPool;
    // The material of notes outside challenge time; takes the base theme's note colour.
    engine::MaterialPtr noteOutsideMaterial;

    int ExecutionOrder() const override { return kExecutionOrder; }

    // Empty after a good build; otherwise why the level could not be built.
    const std::string& BuildError() const { return buildError_; }

    // The song's sound-bank key in the content.
    static std::string SongClipKey(const std::string& songId);
    // Width of the play field in world units: 10 screen heights' worth of width, held to 9:16 ... 3:4.
    static float SceneWidth(engine::ScreenSize screen);

protected:
    void Start() override;

private:
    std::string buildError_;
};

}  // namespace InLevel
