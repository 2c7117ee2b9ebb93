#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/video/CNullDriver.h"

using namespace viz;
using namespace viz::video;

// Under the Itanium C++ ABI a pointer to a virtual member function holds one
// plus the byte offset of its slot in the class's table of virtual functions.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))

namespace
{

template <typename P> long slotOf(P member)
{
    std::ptrdiff_t raw;
    static_assert(sizeof(member) >= sizeof(raw), "member pointer layout");
    std::memcpy(&raw, &member, sizeof(raw));
    return static_cast<long>((raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

} // namespace

TEST(VideoDriverInterface, OperationsKeepTheirSlots)
{
    EXPECT_EQ(slotOf(&IVideoDriver::beginScene), 0);
    EXPECT_EQ(slotOf(&IVideoDriver::checkDriverReset), 14);
    EXPECT_EQ(slotOf(&IVideoDriver::getTextureByIndex), 24);
    EXPECT_EQ(slotOf(&IVideoDriver::getViewPort), 41);
    EXPECT_EQ(slotOf(&IVideoDriver::drawVertexPrimitiveList), 42);
    EXPECT_EQ(slotOf(&IVideoDriver::drawMeshBuffer), 57);
    EXPECT_EQ(slotOf(&IVideoDriver::getDynamicLight), 71);
    EXPECT_EQ(slotOf(&IVideoDriver::getName), 72);
    EXPECT_EQ(slotOf(&IVideoDriver::OnResize), 83);
    EXPECT_EQ(slotOf(&IVideoDriver::getExposedVideoData), 91);
    EXPECT_EQ(slotOf(&IVideoDriver::findTexture), 96);
    EXPECT_EQ(slotOf(&IVideoDriver::Orientation3D_Internal2ScreenPos), 110);
    EXPECT_EQ(slotOf(&IVideoDriver::getOption), 116);
    EXPECT_EQ(slotOf(&IVideoDriver::createBinding), 123);

    // The driver base's own operations follow the two destructor slots.
    EXPECT_EQ(slotOf(&CNullDriver::setTextureFullPathMode), 126);
    EXPECT_EQ(slotOf(&CNullDriver::isHardwareBufferRecommend), 133);
    EXPECT_EQ(slotOf(&CNullDriver::getFileSystem), 140);
    EXPECT_EQ(slotOf(&CNullDriver::createDeviceDependentNativeTextureFromFile), 142);
}

#endif
