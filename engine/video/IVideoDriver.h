/*
 * Sets out the interface that a concrete driver implements and the rest of the engine draws
 * through. Callers set state such as matrices, a material, lights and the render target, and then
 * issue 2D or 3D draw calls, which do not carry that state as arguments. Geometry can wait in a
 * dynamic batch until flush. Other methods hand out cached textures, create images, number the
 * material renderers and lend out vertex storage, and the ownership of what they answer differs
 * between these groups.
 */
#pragma once

#include "engine/IReferenceCounted.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/dimension2d.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/core/triangle3d.h"
#include "engine/core/vector3d.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/scene/EPrimitiveTypes.h"
#include "engine/video/EDriverFeatures.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/IImage.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SColor.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{
// The types declared here and in the two blocks below appear in this header only as pointers and
// references, so a declaration is enough. Code that uses their members has to include their own
// headers.
class IAttributes;
class IReadFile;
} // namespace io

namespace scene
{
class IMeshBuffer;
class IMeshManipulator;
} // namespace scene

namespace video
{

class IDriverBinding;
class IGPUProgrammingServices;
class IImageLoader;
class IImageWriter;
class IMaterialRenderer;
class ITexture;
class SMaterial;
struct SLight;

//! The matrices the driver keeps.
enum E_TRANSFORMATION_STATE
{
    ETS_VIEW = 0,
    ETS_WORLD,
    ETS_PROJECTION,
    // The four texture matrices have consecutive values, so matrix n is ETS_TEXTURE_0 + n: for n =
    // 2 that is 3 + 2 = 5, ETS_TEXTURE_2.
    ETS_TEXTURE_0,
    ETS_TEXTURE_1,
    ETS_TEXTURE_2,
    ETS_TEXTURE_3,

    // Not a matrix but the number of them, 7. This holds while the values start at 0 without gaps
    // and a new state goes in before this one.
    ETS_COUNT
};

//! Turns of the picture against the framebuffer: 1 and 3 are quarter turns in
//! opposite senses, 2 a half turn.
enum E_ORTHO_ORIENTATION
{
    // The value counts quarter turns, so an odd value exchanges the picture's width and height and
    // an even one keeps them.
    EOO_0 = 0,
    EOO_90,
    EOO_180,
    EOO_270
};

//! Bits of the driver's option word (setOption, getOption). The first four
//! form an exclusive group.
enum E_VIDEO_DRIVER_OPTION
{
    // The exclusive group covers the mask 0xF. The options from 0x10 on lie outside it, so they
    // can be combined with whichever of the four is set.
    EVDO_TEXTURE_ALWAYS_16BIT = 0x1,
    EVDO_TEXTURE_ALWAYS_32BIT = 0x2,
    EVDO_TEXTURE_FORMAT_RESERVED = 0x4,
    EVDO_TEXTURE_REDUCE_TO_16BIT = 0x8,
    EVDO_TEXTURE_MIPMAPS = 0x10,
    EVDO_TEXTURE_NO_ALPHA = 0x20,
    EVDO_TRANSPARENT_DEPTH_WRITE = 0x40,
    EVDO_DYNAMIC_BATCHING = 0x80,
    EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW = 0x100
};

//! Kinds of process buffer storage.
enum E_PROCESS_BUFFER_TYPE
{
    //! Scratch-heap storage, valid until released.
    EPBT_TEMPORARY = 0,
    //! Storage kept in the caller's driver binding.
    EPBT_BOUND = 1
};

//! Platform handles a driver could expose; never filled in this engine.
struct SExposedVideoData
{
    SExposedVideoData() : Data{nullptr, nullptr, nullptr} {}

    void* Data[3];
};

//! The engine's single drawing contract: everything that draws, loads
//! textures, sets materials or registers material renderers does it here.
class IVideoDriver : public virtual IReferenceCounted
{
public:
    //! A compile request: the collector that receives compiled batches and
    //! the storage sizes for them.
    struct ICompileData;

    virtual bool beginScene() = 0;
    virtual bool endScene() = 0;
    virtual bool swapBuffers(s32 clearFlags) = 0;
    //! Flag value 1 clears colour, 2 depth.
    virtual void clearBuffers(s32 flags) = 0;
    virtual void setClearColor(const SColor& color) = 0;
    virtual SColor getClearColor() const = 0;
    virtual void setClearDepth(f32 depth) = 0;
    virtual f32 getClearDepth() const = 0;
    virtual void setClearStencil(s32 stencil) = 0;
    virtual s32 getClearStencil() const = 0;
    virtual bool beginScene2D() = 0;
    virtual bool endScene2D() = 0;
    virtual bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const = 0;
    // The flag defaults to true, so a call that names only the feature disables it.
    virtual void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) = 0;
    virtual bool checkDriverReset() = 0;
    virtual void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat) = 0;
    // The answer is a reference, so a caller that means to restore a matrix later should copy it
    // before the next setTransform for the same state.
    virtual const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const = 0;
    virtual void setMaterial(const SMaterial& material) = 0;
    // Unlike setMaterial this takes a non-const reference: an implementation may change the
    // caller's material, and a temporary cannot be passed.
    virtual void set2DMaterial(SMaterial& material) = 0;
    virtual void set2DTexture(const ITexture* texture, bool useAlphaChannel) = 0;
    virtual void set2DUseVertexAlpha(bool useVertexAlpha) = 0;
    //! Textures answered by the getters and adders belong to the driver's
    //! cache: the caller gets no reference.
    virtual ITexture* getTexture(const c8* filename) = 0;
    // The getTexture overloads are told apart by argument type, so a literal nullptr does not
    // compile: it converts to the name pointer and to the file pointer equally well.
    virtual ITexture* getTexture(const core::string<c8>& filename) = 0;
    virtual ITexture* getTexture(io::IReadFile* file, bool flag = false) = 0;
    // Indices and count are unsigned. A loop on i < getTextureCount() copes with an empty cache,
    // whereas getTextureCount() - 1 would wrap to 4294967295.
    virtual ITexture* getTextureByIndex(u32 index) = 0;
    virtual u32 getTextureCount() const = 0;
    // ITexture has no public method for changing its name, so a rename has to come through the
    // driver.
    virtual void renameTexture(ITexture* texture, const c8* newName) = 0;
    virtual ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                                 ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
    // Here the name comes first, while the overload above starts with the size. No size or format
    // is passed, as the image brings its own.
    virtual ITexture* addTexture(const c8* name, IImage* image) = 0;
    // The cache owns this target, so the caller must not drop it. createRenderTargetTexture is the
    // variant whose reference the caller has to give back.
    virtual ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size,
                                             const c8* name = nullptr,
                                             ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
    //! Answers the texture with one reference for the caller.
    virtual ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size,
                                                const c8* name = nullptr) = 0;
    // A pointer from a getter or adder carries no reference, so whoever wants to go on using the
    // texture after this call must have taken one beforehand.
    virtual void removeTexture(ITexture* texture) = 0;
    virtual void removeAllTextures() = 0;
    virtual void removeHardwareBuffer(const scene::IMeshBuffer* mb) = 0;
    virtual void removeAllHardwareBuffers() = 0;
    virtual void makeColorKeyTexture(ITexture* texture, SColor color) = 0;
    // This overload names the key colour by the position of a pixel in the texture, the one above
    // by its value.
    virtual void makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixelPos) = 0;
    virtual void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) = 0;
    virtual bool setRenderTarget(ITexture* texture, s32 clearFlags) = 0;
    virtual void setViewPort(const core::rect<s32>& area) = 0;
    virtual ITexture* createDeviceDependentNativeTexture(const c8* name, s32 a, s32 b, s32 c,
                                                         void* data) = 0;
    virtual const core::rect<s32>& getViewPort() const = 0;
    //! Draws primitiveCount primitives from the vertices [vertexStart,
    //! vertexEnd); the binding address, when given, lets the driver keep data
    //! with the caller.
    virtual void drawVertexPrimitiveList(const void* vertices, const void* indexList,
                                         u32 vertexStart, u32 vertexEnd, u32 primitiveCount,
                                         E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                                         E_INDEX_TYPE iType, IDriverBinding** binding) = 0;
    virtual void draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
                            SColor color) = 0;
    virtual void draw3DTriangle(const core::triangle3d<f32>& triangle, SColor color) = 0;
    virtual void draw3DBox(const core::aabbox3d<f32>& box, SColor color) = 0;
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos) = 0;
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                             const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                             SColor color, bool useAlphaChannelOfTexture) = 0;
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                             const core::array<core::rect<s32>>& sourceRects,
                             const core::array<s32>& indices, s32 kerningWidth,
                             const core::rect<s32>* clipRect, SColor color,
                             bool useAlphaChannelOfTexture) = 0;
    // The colours arrive as a bare pointer without a count, so the compiler cannot check that the
    // caller's array is long enough for what the implementation reads.
    virtual void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                             const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                             const SColor* colors, bool useAlphaChannelOfTexture) = 0;
    virtual void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                 const core::rect<s32>* clip) = 0;
    // The corners run column by column: both left ones, then both right ones. All four have the
    // same type, so a mix-up compiles and shows only as a wrong gradient.
    virtual void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp,
                                 SColor colorLeftDown, SColor colorRightUp, SColor colorRightDown,
                                 const core::rect<s32>* clip) = 0;
    virtual void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                            SColor color) = 0;
    virtual void draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color,
                               s32 vertexCount) = 0;
    virtual void draw2DRectangle(const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
                                 const SColor* colors, const core::rect<s32>* clip) = 0;
    virtual void drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                         bool zfail) = 0;
    // The corners run row by row here, both upper ones and then both lower ones, unlike the column
    // order of draw2DRectangle. Colours passed on from one to the other need their middle two
    // exchanged.
    virtual void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                                   SColor leftDownEdge, SColor rightDownEdge) = 0;
    virtual void drawMeshBuffer(const scene::IMeshBuffer* mb) = 0;
    virtual void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density,
                        bool pixelFog, bool rangeFog) = 0;
    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual const core::dimension2d<s32>& getScreenSize() const = 0;
    virtual const core::dimension2d<s32>& getCurrentRenderTargetSize() const = 0;
    virtual s32 getFPS() const = 0;
    //! Mode 0: the last frame's primitives; 1: the average per second; any
    //! other: the total.
    virtual u32 getPrimitiveCountDrawn(u32 mode = 0) const = 0;
    virtual u32 getDrawCallCount() const = 0;
    virtual u32 getDrawCall2DCount() const = 0;
    virtual u32 getTextureBindingCount() const = 0;
    virtual void deleteAllDynamicLights() = 0;
    virtual void addDynamicLight(const SLight& light) = 0;
    virtual u32 getMaximalDynamicLightAmount() const = 0;
    virtual u32 getDynamicLightCount() const = 0;
    // A reference cannot report a missing light as null could, so the caller keeps idx below
    // getDynamicLightCount.
    virtual const SLight& getDynamicLight(u32 idx) const = 0;
    virtual const wchar_t* getName() const = 0;
    virtual void addExternalImageLoader(IImageLoader* loader) = 0;
    virtual void addExternalImageWriter(IImageWriter* writer) = 0;
    virtual u32 getMaximalPrimitiveCount() const = 0;
    //! Images answered by the creators belong to the caller (one reference).
    virtual IImage* createImageFromFile(const c8* filename) = 0;
    virtual IImage* createImageFromFile(io::IReadFile* file) = 0;
    virtual bool writeImageToFile(IImage* image, const c8* filename, u32 param = 0) = 0;
    // The data pointer carries no length, so the memory must cover the whole size in the given
    // format: 64 x 32 pixels of ECF_A8R8G8B8 take 64 * 32 * 4 = 8192 bytes.
    virtual IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size,
                                        void* data, bool ownForeignMemory = false,
                                        bool deleteMemory = true) = 0;
    virtual IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) = 0;
    virtual IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) = 0;
    // No format is passed, unlike in the overload above; position and size select the part of the
    // image to copy.
    virtual IImage* createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
                                const core::dimension2d<s32>& size) = 0;
    virtual void OnResize(const core::dimension2d<s32>& size) = 0;
    //! Answers the renderer's material type number, or -1.
    virtual s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) = 0;
    // The index is unsigned but addMaterialRenderer answers a signed number. Its failure value -1
    // would arrive here as 4294967295, so test it before passing it on.
    virtual IMaterialRenderer* getMaterialRenderer(u32 idx) = 0;
    virtual u32 getMaterialRendererCount() const = 0;
    virtual const c8* getMaterialRendererName(u32 idx) const = 0;
    virtual void setMaterialRendererName(s32 idx, const c8* name) = 0;
    virtual io::IAttributes* createAttributesFromMaterial(const SMaterial& material) = 0;
    virtual void fillMaterialStructureFromAttributes(SMaterial& outMaterial,
                                                     io::IAttributes* attributes) = 0;
    virtual const SExposedVideoData& getExposedVideoData() const = 0;
    virtual E_VIDEO_DRIVER_KIND getDriverType() const = 0;
    virtual IGPUProgrammingServices* getGPUProgrammingServices() = 0;
    //! Not grabbed for the caller.
    virtual scene::IMeshManipulator* getMeshManipulator() = 0;
    // Like the other image creators, this leaves the caller with a reference to drop.
    virtual IImage* createScreenShot() = 0;
    virtual ITexture* findTexture(const c8* filename) = 0;
    // The plane stays off by default. Pass true for enable, or call enableClipPlane with the same
    // index afterwards.
    virtual bool setClipPlane(u32 index, const core::plane3d<f32>& plane, bool enable = false) = 0;
    virtual void enableClipPlane(u32 index, bool enable) = 0;
    virtual core::string<c8> getVendorInfo() = 0;
    virtual void setAmbientLight(const SColorf& color) = 0;
    virtual void setMaxTextureSize(const core::dimension2d<s32>& size) = 0;
    virtual const core::dimension2d<s32>& getMaxTextureSize() const = 0;
    virtual void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) = 0;
    virtual E_ORTHO_ORIENTATION getOrthoOrientation() const = 0;
    // The 3D orientation has its own setter and getter beside the ortho one, although both use the
    // same enum.
    virtual void setOrientation3D(E_ORTHO_ORIENTATION orientation) = 0;
    virtual E_ORTHO_ORIENTATION getOrientation3D() const = 0;
    //! Rewrites sixteen projection matrix values for the orientation.
    virtual void Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) = 0;
    //! Rewrites sixteen view matrix values for the orientation.
    virtual void Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) = 0;
    // Both coordinates are rewritten in place, since a quarter turn makes each depend on the
    // other. Keep a copy if the screen position is still needed.
    virtual void Orientation3D_ScreenPos2Internal(s32& x, s32& y) = 0;
    virtual void Orientation3D_Internal2ScreenPos(s32& x, s32& y) = 0;
    virtual void setScissor(const core::rect<s32>& area) = 0;
    virtual void resetScissor() = 0;
    virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    virtual void setDepthRange(f32 zNear, f32 zFar) = 0;
    virtual const SColorf& getAmbientLight() const = 0;
    //! True when any bit of the mask is set.
    virtual bool getOption(u32 option) const = 0;
    // Switch on at most one of the first four bits: 0x3, both ALWAYS options at once, would
    // contradict their exclusive group.
    virtual void setOption(u32 option, bool on) = 0;
    //! Draws the pending dynamic batch.
    virtual void flush() = 0;
    // endCompile takes no argument, so the driver has to remember the request in between. Keep
    // data and the collector it names alive until endCompile has returned.
    virtual void beginCompile(ICompileData* data) = 0;
    virtual void endCompile() = 0;
    // Answers an E_PROCESS_BUFFER_RESULT value, not a truth value: EPBR_NOTHING is 8 and so also
    // tests as true. Compare with EPBR_PROVIDED and EPBR_COMPILED before writing through the
    // arrays. Without create, a request for bound storage can come back as EPBR_REFUSED.
    virtual u32 getProcessBuffer(u32 start, u32 end, u32 components, E_PROCESS_BUFFER_TYPE type,
                                 S3DVertexComponentArrays& arrays, IDriverBinding** binding,
                                 bool create) = 0;
    // Needed for EPBT_TEMPORARY storage once the caller is done with it; pointers into that
    // storage must not be used afterwards.
    virtual void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* buffer, u32 start,
                                      u32 stride) = 0;
    //! A new driver binding for a mesh buffer, or null.
    virtual IDriverBinding* createBinding() = 0;

    // Virtual, so deleting a driver through a pointer to this interface runs the concrete driver's
    // destructor.
    virtual ~IVideoDriver() {}
};

} // namespace video
} // namespace viz
