/*
 * Creates GUI elements by kind or by type name, forwarding each request to an add call of the
 * environment. The name overload looks its string up in GUIElementTypeNames and hands the matching
 * index to the enum overload, whose switch picks the call and fills in plain defaults such as id
 * -1 and null textures. The query methods read the same table, so the index, the enum value and
 * the name of a kind must stay in step. The only state is the environment pointer, which must stay
 * valid for as long as elements are requested.
 */
#include "engine/gui/CDefaultGUIElementFactory.h"

#include <cstring>

#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUICheckBox.h"
#include "engine/gui/IGUIColorSelectDialog.h"
#include "engine/gui/IGUIComboBox.h"
#include "engine/gui/IGUIContextMenu.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFileOpenDialog.h"
#include "engine/gui/IGUIImage.h"
#include "engine/gui/IGUIInOutFader.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIMeshViewer.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISpinBox.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/gui/IGUITab.h"
#include "engine/gui/IGUITabControl.h"
#include "engine/gui/IGUITable.h"
#include "engine/gui/IGUIToolBar.h"
#include "engine/gui/IGUIWindow.h"

namespace viz
{
namespace gui
{

CDefaultGUIElementFactory::CDefaultGUIElementFactory(IGUIEnvironment* env) : Environment(env)
{}

// A kind without a case, EGUIET_ELEMENT among them, gives null, so callers have to test the
// result.
IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent)
{
    IGUIEnvironment* env = Environment;
    // A placeholder size for the kinds whose add call takes a rectangle; the caller is expected to
    // place the element afterwards.
    const core::rect<s32> r(0, 0, 100, 100);
    switch (type) {
    case EGUIET_BUTTON:
        return env->addButton(r, parent, -1, nullptr, nullptr);
    case EGUIET_CHECK_BOX:
        return env->addCheckBox(false, r, parent, -1, nullptr);
    case EGUIET_COMBO_BOX:
        return env->addComboBox(r, parent, -1);
    case EGUIET_CONTEXT_MENU:
        return env->addContextMenu(r, parent, -1);
    case EGUIET_MENU:
        return env->addMenu(parent, -1);
    case EGUIET_EDIT_BOX:
        return env->addEditBox(nullptr, r, true, parent, -1);
    case EGUIET_FILE_OPEN_DIALOG:
        return env->addFileOpenDialog(nullptr, true, parent, -1);
    case EGUIET_COLOR_SELECT_DIALOG:
        return env->addColorSelectDialog(nullptr, true, parent, -1);
    case EGUIET_IN_OUT_FADER:
        return env->addInOutFader(nullptr, parent, -1);
    case EGUIET_IMAGE:
        return env->addImage(nullptr, core::position2d<s32>(0, 0), true, parent, -1, nullptr);
    case EGUIET_LIST_BOX:
        return env->addListBox(r, parent, -1, false);
    case EGUIET_MESH_VIEWER:
        return env->addMeshViewer(r, parent, -1, nullptr);
    case EGUIET_MESSAGE_BOX:
        return env->addMessageBox(nullptr, nullptr, false, 0, parent, -1);
    case EGUIET_MODAL_SCREEN:
        return env->addModalScreen(parent);
    case EGUIET_SCROLL_BAR:
        return env->addScrollBar(false, r, parent, -1);
    case EGUIET_SPIN_BOX:
        return env->addSpinBox(L"0.0", r, parent, -1);
    case EGUIET_STATIC_TEXT:
        return env->addStaticText(nullptr, r, false, true, parent, -1, false);
    case EGUIET_TAB:
        return env->addTab(r, parent, -1);
    case EGUIET_TAB_CONTROL:
        return env->addTabControl(r, parent, false, true, -1);
    case EGUIET_TABLE:
        return env->addTable(r, parent, -1, false);
    case EGUIET_TOOL_BAR:
        return env->addToolBar(parent, -1);
    case EGUIET_WINDOW:
        return env->addWindow(r, false, nullptr, parent, -1);
    default:
        return nullptr;
    }
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const c8* typeName, IGUIElement* parent)
{
    EGUI_ELEMENT_TYPE type = EGUIET_ELEMENT;
    // The null test sits in the loop condition, so strcmp never sees a null name. A null or
    // unknown name leaves type at EGUIET_ELEMENT, which the overload below turns into a null
    // result.
    for (s32 i = 0; typeName && i < EGUIET_COUNT; ++i) {
        if (std::strcmp(GUIElementTypeNames[i], typeName) == 0) {
            type = static_cast<EGUI_ELEMENT_TYPE>(i);
            break;
        }
    }
    return addGUIElement(type, parent);
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(s32 idx) const
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails just like
    // an index past the end.
    return static_cast<u32>(idx) < EGUIET_COUNT ? static_cast<EGUI_ELEMENT_TYPE>(idx)
                                                : EGUIET_ELEMENT;
}

const c8* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(s32 idx) const
{
    return static_cast<u32>(idx) < EGUIET_COUNT ? GUIElementTypeNames[idx] : nullptr;
}

// Goes through the index overload for its range test, so a value outside the enum gives null
// instead of a read past the table.
const c8* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const
{
    return getCreateableGUIElementTypeName(static_cast<s32>(type));
}

} // namespace gui
} // namespace viz
