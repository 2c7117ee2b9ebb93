#pragma once

#include <string>

#include "engine/SViriroreCreationParameters.h"
#include "engine/ViriroreDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/video/EDriverTypes.h"
#include "engine/viz.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

//! A device with the null driver, whose scene cache the test uses, and a
//! temporary folder to write scene files into.
class SceneFileTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        viz::SViriroreCreationParameters params;
        params.DriverType = viz::video::EDT_NULL;
        Device = viz::createDeviceEx(params);
        ASSERT_NE(Device, nullptr);
    }
    void TearDown() override
    {
        viz::collada::CColladaDatabase::VersionCheckBehavior = 0;
        viz::collada::CColladaDatabase::OptimizeSceneNodes = false;
        if (Device)
            Device->drop();
        TempDirTest::TearDown();
    }

    //! Writes the scene under the name in the folder; its path.
    std::string write(const std::string& name, const tools::bdae::SScene& scene)
    {
        const std::string p = path(name);
        writeFile(p, tools::bdae::CSceneWriter::write(scene));
        return p;
    }

    viz::ViriroreDevice* Device = nullptr;
};

} // namespace test
