#pragma once

#include "engine/COSOperator.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CFileSystem.h"
#include "tests/support/GUIDrawRecorder.h"
#include "tests/support/Ref.h"

namespace test
{

//! An engine GUI environment on a 320 × 480 driver that records its 2-D
//! draws, over the real file system: the GUI of screens that show dialogs.
struct RecordedGui
{
    Ref<viz::io::IFileSystem> FileSystem{new viz::io::CFileSystem};
    Ref<GUIDrawRecorder> Driver{
        new GUIDrawRecorder(viz::core::dimension2d<viz::s32>(320, 480), FileSystem.get())};
    Ref<viz::COSOperator> Operator{new viz::COSOperator("test")};
    Ref<viz::gui::CGUIEnvironment> Env{
        new viz::gui::CGUIEnvironment(FileSystem.get(), Driver.get(), Operator.get())};
};

} // namespace test
