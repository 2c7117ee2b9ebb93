/*
 * Names some of the key numbers; others, such as 66 between KEY_KEY_A and KEY_KEY_C, can still
 * arrive because SEvent stores the key as a plain s32.
 */
#pragma once

namespace viz
{

//! Engine key codes: the numbers SEvent::SKeyInput::Key carries.
enum EKEY_CODE
{
    KEY_BACK = 8,
    KEY_TAB = 9,
    KEY_RETURN = 13,
    KEY_SHIFT = 16,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_PRIOR = 33,
    KEY_NEXT = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_DELETE = 46,
    KEY_KEY_A = 65,
    KEY_KEY_C = 67,
    KEY_KEY_N = 78,
    KEY_KEY_V = 86,
    KEY_KEY_X = 88,
    KEY_KEY_Y = 89,
    KEY_F1 = 112,
    KEY_F24 = 135
};

} // namespace viz
