/*
 * Makes the tool components known to the engine's registry under the names scenes use, with the
 * fields a scene may set. Members that only hold running state, such as the current stroke or the
 * grab positions, are not listed. MovementOptions also gets a table of value names.
 */
#include "game/tools/ToolTypes.h"

#include "engine/io/Registry.h"
#include "game/tools/ButtonNoGraphics.h"
#include "game/tools/DragObject.h"
#include "game/tools/DrawTouchManager.h"
#include "game/tools/GenerateMesh.h"
#include "game/tools/PressCounter.h"

// Stands ahead of the registrations because a specialization must be declared before the first use
// that would instantiate the template.
template <>
struct engine::EnumNames<MovementOptions> {
    static const std::vector<std::pair<const char*, MovementOptions>>& list() {
        // Built once, on the first call, and kept for the whole run, so the returned reference
        // stays valid.
        static const std::vector<std::pair<const char*, MovementOptions>> names = {{"Depth", MovementOptions::Depth},
                                                                                  {"Height", MovementOptions::Height}};
        return names;
    }
};

using engine::RegisterComponent;

void RegisterToolTypes() {
    RegisterComponent<DrawTouchManager>("DrawTouchManager")
        .Field("mainCamera", &DrawTouchManager::mainCamera)
        .Field("floorMask", &DrawTouchManager::floorMask)
        .Field("blockMask", &DrawTouchManager::blockMask)
        .Field("drawLineRenderer", &DrawTouchManager::drawLineRenderer);
    RegisterComponent<GenerateMesh>("GenerateMesh")
        .Field("meshFilter", &GenerateMesh::meshFilter)
        .Field("stride", &GenerateMesh::stride)
        .Field("height", &GenerateMesh::height)
        .Field("slices", &GenerateMesh::slices);
    RegisterComponent<DragObject>("DragObject").Field("movementOptions", &DragObject::movementOptions);
    // It has no fields of its own; Base names Graphic as its parent type.
    RegisterComponent<ButtonNoGraphics>("ButtonNoGraphics").Base<engine::Graphic>();
    // The running count is not a field here; only the label and caption are.
    RegisterComponent<PressCounter>("PressCounter")
        .Field("label", &PressCounter::label)
        .Field("caption", &PressCounter::caption)
        .Method("Press", &PressCounter::Press);
}
