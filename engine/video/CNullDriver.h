/*
 * Lets a renderer be written by overriding a small set of virtual hooks, with the convenience
 * calls above them already in place. Mesh buffers go through getBufferLink to drawHardwareBuffer
 * or, when there is no link, to drawVertexPrimitiveList; 3D boxes and triangles end in draw3DLine,
 * and runs of 2D images end in the single-image draw2DImage. Shader loading narrows the same way,
 * from file names to open files to program text. Hardware links and material renderers are held by
 * reference count, so a driver that replaces the registering side must keep the deleting side in
 * step.
 */
#pragma once

#include <map>

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/scene/EHardwareBufferFlags.h"
#include "engine/video/CFPSCounter.h"
#include "engine/video/IGPUProgrammingServices.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SLight.h"

namespace viz
{
namespace io
{
class IFileSystem;
} // namespace io

namespace video
{

class CTextureManager;

//! The base every driver shares. It owns what does not touch the graphics
//! API: the texture manager, image loaders and writers, material renderers,
//! dynamic lights, options, fog, statistics, the mesh manipulator and the
//! texture effects. On its own it is a complete driver that draws nothing.
class CNullDriver : public IVideoDriver, public IGPUProgrammingServices
{
public:
    //! A mesh buffer's hardware copy; the link holds a reference to the
    //! buffer. Drivers derive their own links from it.
    struct SHWBufferLink
    {
        // Starts with both change counters and LastUsed at 0 and both mappings at EHM_NEVER; it is
        // for the driver that uploads the data to fill in the real values afterwards.
        explicit SHWBufferLink(const scene::IMeshBuffer* meshBuffer);
        // Virtual because deleteHardwareBuffer deletes through this base type, so a derived link
        // can free its API objects in its own destructor. The mesh buffer's reference is dropped
        // here, and that may be the last one.
        virtual ~SHWBufferLink();

        // Also the key under which the link is found in HWBufferMap, so it must not change while
        // the link lives: deleteHardwareBuffer looks the entry up by it. Null is allowed, and then
        // no reference is held.
        const scene::IMeshBuffer* MeshBuffer;
        //! The buffer's change counters at the last upload.
        u32 ChangedID_Vertex;
        u32 ChangedID_Index;
        //! Frames since the link was last drawn.
        u32 LastUsed;
        scene::E_HARDWARE_MAPPING Mapped_Vertex;
        scene::E_HARDWARE_MAPPING Mapped_Index;
    };

    //! Every driver gets the engine factory's texture manager and a mesh
    //! manipulator of its own here, however it is created.
    CNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize);

    bool beginScene() override;
    bool endScene() override;
    bool swapBuffers(s32 clearFlags) override;
    void clearBuffers(s32 flags) override;
    void setClearColor(const SColor& color) override;
    SColor getClearColor() const override;
    void setClearDepth(f32 depth) override;
    f32 getClearDepth() const override;
    void setClearStencil(s32 stencil) override;
    s32 getClearStencil() const override;
    bool beginScene2D() override;
    bool endScene2D() override;
    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
    void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) override;
    bool checkDriverReset() override;
    void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat) override;
    const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setMaterial(const SMaterial& material) override;
    void set2DMaterial(SMaterial& material) override;
    void set2DTexture(const ITexture* texture, bool useAlphaChannel) override;
    void set2DUseVertexAlpha(bool useVertexAlpha) override;
    ITexture* getTexture(const c8* filename) override;
    ITexture* getTexture(const core::string<c8>& filename) override;
    ITexture* getTexture(io::IReadFile* file, bool flag = false) override;
    ITexture* getTextureByIndex(u32 index) override;
    u32 getTextureCount() const override;
    void renameTexture(ITexture* texture, const c8* newName) override;
    // A driver that declares any one addTexture of its own hides the other overloads, including
    // the non-virtual one further down, unless it brings them in with a using declaration. The
    // default format is taken from the static type of the pointer, so overrides should repeat the
    // same default.
    ITexture* addTexture(const core::dimension2d<s32>& size, const c8* name,
                         ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    ITexture* addTexture(const c8* name, IImage* image) override;
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
                                     ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    ITexture* createRenderTargetTexture(const core::dimension2d<s32>& size,
                                        const c8* name = nullptr) override;
    void removeTexture(ITexture* texture) override;
    void removeAllTextures() override;
    void removeHardwareBuffer(const scene::IMeshBuffer* mb) override;
    // Calls deleteHardwareBuffer until HWBufferMap is empty, so an override of that method must
    // take the entry out of the map or this never returns.
    void removeAllHardwareBuffers() override;
    void makeColorKeyTexture(ITexture* texture, SColor color) override;
    void makeColorKeyTexture(ITexture* texture, core::position2d<s32> colorKeyPixelPos) override;
    void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) override;
    bool setRenderTarget(ITexture* texture, s32 clearFlags) override;
    void setViewPort(const core::rect<s32>& area) override;
    ITexture* createDeviceDependentNativeTexture(const c8* name, s32 a, s32 b, s32 c,
                                                 void* data) override;
    const core::rect<s32>& getViewPort() const override;
    // Here it only adds primitiveCount to PrimitivesDrawn and 1 to DrawCalls. An override that
    // draws should do the same, or call this one, to keep the statistics right.
    void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
                                 u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
                                 scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType,
                                 IDriverBinding** binding) override;
    // Empty here, but draw3DTriangle and draw3DBox are built on it, so a driver that overrides
    // this alone can draw all three.
    void draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
                    SColor color) override;
    void draw3DTriangle(const core::triangle3d<f32>& triangle, SColor color) override;
    void draw3DBox(const core::aabbox3d<f32>& box, SColor color) override;
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos) override;
    // Empty here, though the shorthand above and the run of images below both end in it; a
    // driver's override receives their calls.
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     SColor color, bool useAlphaChannelOfTexture) override;
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                     const core::array<core::rect<s32>>& sourceRects,
                     const core::array<s32>& indices, s32 kerningWidth,
                     const core::rect<s32>* clipRect, SColor color,
                     bool useAlphaChannelOfTexture) override;
    void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     const SColor* colors, bool useAlphaChannelOfTexture) override;
    void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                         const core::rect<s32>* clip) override;
    // The corner order here is left-up, left-down, right-up, right-down, while clip expects
    // right-down before right-up; colours passed from here to clip have to be put in its order
    // first.
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorLeftDown,
                         SColor colorRightUp, SColor colorRightDown,
                         const core::rect<s32>* clip) override;
    void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                    SColor color) override;
    void draw2DPolygon(core::position2d<s32> center, f32 radius, SColor color,
                       s32 vertexCount) override;
    void draw2DRectangle(const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
                         const SColor* colors, const core::rect<s32>* clip) override;
    void drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                 bool zfail) override;
    void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                           SColor leftDownEdge, SColor rightDownEdge) override;
    void drawMeshBuffer(const scene::IMeshBuffer* mb) override;
    void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override;
    ECOLOR_FORMAT getColorFormat() const override;
    const core::dimension2d<s32>& getScreenSize() const override;
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override;
    s32 getFPS() const override;
    u32 getPrimitiveCountDrawn(u32 mode = 0) const override;
    u32 getDrawCallCount() const override;
    u32 getDrawCall2DCount() const override;
    u32 getTextureBindingCount() const override;
    void deleteAllDynamicLights() override;
    void addDynamicLight(const SLight& light) override;
    u32 getMaximalDynamicLightAmount() const override;
    u32 getDynamicLightCount() const override;
    //! A default light for an index outside the list.
    const SLight& getDynamicLight(u32 idx) const override;
    const wchar_t* getName() const override;
    void addExternalImageLoader(IImageLoader* loader) override;
    void addExternalImageWriter(IImageWriter* writer) override;
    // The limit checkPrimitiveCount tests against. It is virtual, so a driver's own limit applies
    // there too.
    u32 getMaximalPrimitiveCount() const override;
    IImage* createImageFromFile(const c8* filename) override;
    IImage* createImageFromFile(io::IReadFile* file) override;
    bool writeImageToFile(IImage* image, const c8* filename, u32 param = 0) override;
    IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size,
                                void* data, bool ownForeignMemory = false,
                                bool deleteMemory = true) override;
    IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) override;
    IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) override;
    IImage* createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
                        const core::dimension2d<s32>& size) override;
    void OnResize(const core::dimension2d<s32>& size) override;
    // Appends the renderer and takes a reference of its own; the caller keeps the one it had. The
    // answer is the position in the list, which is the material type number, or -1 for a null
    // renderer. Without a name, the first EMT_BUILT_IN_COUNT entries get the built-in names.
    s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) override;
    // Null for a number outside the list. No reference is added for the caller, so the pointer is
    // good only while the renderer stays registered or the caller grabs it.
    IMaterialRenderer* getMaterialRenderer(u32 idx) override;
    u32 getMaterialRendererCount() const override;
    const c8* getMaterialRendererName(u32 idx) const override;
    void setMaterialRendererName(s32 idx, const c8* name) override;
    io::IAttributes* createAttributesFromMaterial(const SMaterial& material) override;
    void fillMaterialStructureFromAttributes(SMaterial& outMaterial,
                                             io::IAttributes* attributes) override;
    const SExposedVideoData& getExposedVideoData() const override;
    E_VIDEO_DRIVER_KIND getDriverType() const override;
    // Null here, even though the class itself implements the interface, so callers have to check
    // the answer before using it. A driver with shader support overrides it.
    IGPUProgrammingServices* getGPUProgrammingServices() override;
    scene::IMeshManipulator* getMeshManipulator() override;
    IImage* createScreenShot() override;
    ITexture* findTexture(const c8* filename) override;
    bool setClipPlane(u32 index, const core::plane3d<f32>& plane, bool enable = false) override;
    void enableClipPlane(u32 index, bool enable) override;
    core::string<c8> getVendorInfo() override;
    void setAmbientLight(const SColorf& color) override;
    void setMaxTextureSize(const core::dimension2d<s32>& size) override;
    const core::dimension2d<s32>& getMaxTextureSize() const override;
    void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) override;
    E_ORTHO_ORIENTATION getOrthoOrientation() const override;
    void setOrientation3D(E_ORTHO_ORIENTATION orientation) override;
    E_ORTHO_ORIENTATION getOrientation3D() const override;
    void Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) override;
    void Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation) override;
    void Orientation3D_ScreenPos2Internal(s32& x, s32& y) override;
    void Orientation3D_Internal2ScreenPos(s32& x, s32& y) override;
    void setScissor(const core::rect<s32>& area) override;
    void resetScissor() override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    void setDepthRange(f32 zNear, f32 zFar) override;
    const SColorf& getAmbientLight() const override;
    bool getOption(u32 option) const override;
    void setOption(u32 option, bool on) override;
    void flush() override;
    void beginCompile(ICompileData* data) override;
    void endCompile() override;
    u32 getProcessBuffer(u32 start, u32 end, u32 components, E_PROCESS_BUFFER_TYPE type,
                         S3DVertexComponentArrays& arrays, IDriverBinding** binding,
                         bool create) override;
    void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* buffer, u32 start,
                              u32 stride) override;
    IDriverBinding* createBinding() override;

    ~CNullDriver() override;

    virtual void setTextureFullPathMode(bool fullPathMode);
    //! The buffer's link, made on first use; null when the buffer asks for
    //! no hardware copy or none can be made.
    virtual SHWBufferLink* getBufferLink(const scene::IMeshBuffer* mb);
    // Always false here. Neither getBufferLink nor updateAllHardwareBuffers calls it, so a driver
    // that wants changed buffers uploaded again has to call it itself, for instance from
    // drawHardwareBuffer.
    virtual bool updateHardwareBuffer(SHWBufferLink* hwBuffer);
    // Null here, which sends drawMeshBuffer down the path without hardware copies. An override
    // must enter the new link in HWBufferMap itself: getBufferLink only passes the answer on, and
    // a link left out would be created again at the next draw.
    virtual SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb);
    // Empty here and without effect on the statistics. An override should set LastUsed back to 0,
    // or updateAllHardwareBuffers deletes the link in the end even though it is in use.
    virtual void drawHardwareBuffer(SHWBufferLink* hwBuffer);
    //! Ages every link once per frame and deletes those idle too long.
    virtual void updateAllHardwareBuffers();
    // Takes the link out of HWBufferMap and deletes it, which also drops the mesh buffer. Null is
    // ignored, and the pointer is dead afterwards.
    virtual void deleteHardwareBuffer(SHWBufferLink* hwBuffer);
    // True when either the index or the vertex mapping hint differs from EHM_NEVER. getBufferLink
    // asks this on every call, before it looks for an existing link.
    virtual bool isHardwareBufferRecommend(const scene::IMeshBuffer* mb);
    // The last stop for low-level shader text. Here it logs a line and answers -1; the two
    // FromFiles overloads below end in it, so overriding it is enough to support all three.
    s32 addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                          IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                          s32 userData) override;
    s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                   io::IReadFile* pixelShaderProgram,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                   const c8* pixelShaderProgramFileName,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    // The high-level counterpart of addShaderMaterial, also just a log line and -1 here. The file
    // variants below end in it.
    s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram,
                                   const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
                                   const c8* pixelShaderProgram,
                                   const c8* pixelShaderEntryPointName, s32 psCompileTarget,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addHighLevelShaderMaterialFromFiles(
        const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
        s32 vsCompileTarget, const c8* pixelShaderProgramFileName,
        const c8* pixelShaderEntryPointName, s32 psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    s32 addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                            const c8* vertexShaderEntryPointName,
                                            s32 vsCompileTarget, io::IReadFile* pixelShaderProgram,
                                            const c8* pixelShaderEntryPointName,
                                            s32 psCompileTarget,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    virtual io::IFileSystem* getFileSystem() const;
    //! A texture of this driver made from an image, with one reference for
    //! the caller; null in the base.
    virtual ITexture* createDeviceDependentTexture(IImage* surface, const c8* name);
    //! A texture of this driver read from an open "BTEX" file, with one
    //! reference for the caller; null in the base.
    virtual ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file,
                                                                 const c8* name, bool flag);

    //! Puts a texture in the cache, which takes a reference.
    void addTexture(ITexture* texture);
    void deleteAllTextures();
    //! Registers the renderer and drops the caller's reference; answers its
    //! material type number, or -1.
    s32 addAndDropMaterialRenderer(IMaterialRenderer* renderer);
    void deleteMaterialRenders();
    //! False, with an error line, when the count exceeds
    //! getMaximalPrimitiveCount.
    bool checkPrimitiveCount(u32 primitiveCount) const;
    //! Clips a destination rectangle to clipRect in place, moving the texture
    //! rectangle and, when given, the corner colours (upper-left, lower-left,
    //! lower-right, upper-right) with it; false when nothing is left.
    static bool clip(core::rect<s32>& destRect, core::rect<f32>& textureRect,
                     const core::rect<s32>& clipRect, SColor* colors);
    void printVersion();

protected:
    // One entry of MaterialRenderers. It is a plain pair that does no reference counting:
    // addMaterialRenderer grabs and deleteMaterialRenders drops, so copying entries leaves the
    // counts alone.
    struct SMaterialRenderer
    {
        core::string<c8> Name;
        IMaterialRenderer* Renderer;
    };

    CTextureManager* TextureManager;
    core::array<IImageLoader*> SurfaceLoader;
    core::array<IImageWriter*> SurfaceWriter;
    core::array<SLight> Lights;
    // The index is the material type number handed out to callers. Taking out or moving a single
    // entry would change the meaning of the numbers behind it.
    core::array<SMaterialRenderer> MaterialRenderers;
    // One link per mesh buffer, keyed by its address. The reference in the link keeps the buffer
    // alive, so the address cannot be reused by another buffer while its entry exists.
    std::map<const scene::IMeshBuffer*, SHWBufferLink*> HWBufferMap;
    // May be null; the shader file loaders then report each named file as one that cannot be
    // opened.
    io::IFileSystem* FileSystem;
    scene::IMeshManipulator* MeshManipulator;
    core::rect<s32> ViewPort;
    core::dimension2d<s32> ScreenSize;
    core::CMatrix4<f32> TransformationMatrix;
    CFPSCounter FPSCounter;
    u32 PrimitivesDrawn;
    u32 DrawCalls;
    u32 DrawCalls2D;
    u32 TextureBindings;
    u32 OptionWord;
    f32 FogStart;
    f32 FogEnd;
    f32 FogDensity;
    SColor FogColor;
    bool LinearFog;
    bool PixelFog;
    bool RangeFog;
    SExposedVideoData ExposedData;
    bool FeatureEnabled[EVDF_COUNT];
    core::dimension2d<s32> MaxTextureSize;
    SColorf AmbientLight;
};

//! A driver base alone, holding the 27 built-in material types as do-nothing
//! renderers, with a mesh manipulator and the engine factory's texture
//! manager. One reference for the caller.
IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize);

} // namespace video
} // namespace viz
