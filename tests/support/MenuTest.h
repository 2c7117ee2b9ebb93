#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/GLDrawTest.h"
#include "tests/support/GameServices.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tools/swf/Records.h"

class DavevuVA;

namespace test
{

//! A GL test for menus: fresh game services, the menu layer set up as the
//! game sets it up, movie files served from memory (paths relative to
//! "data2/"), a recording sound player and a touch dispatcher in the hub.
class MenuTest : public GLDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! A new movie of the bytes served at path, loaded with a 480 x 320
    //! viewport so that touches land where the builder put things.
    std::shared_ptr<DavevuVA> loadMovie(const std::string& path, std::vector<uint8_t> bytes);
    //! Pixel rectangle of the 480 x 320 movie in twips.
    static tools::swf::Rect px(int x0, int y0, int x1, int y1)
    {
        return {x0 * 20, x1 * 20, y0 * 20, y1 * 20};
    }

    GameServices Services;
    std::optional<MovieFiles> Files;
    RecordingSoundPlayer* Sounds = nullptr;
};

} // namespace test
