#pragma once

#include <functional>

#include "engine/ProcessBuffer.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/dimension2d.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector2d.h"
#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/IBatchBinding.h"
#include "engine/video/IMaterialRendererServices.h"
#include "engine/video/SMaterial.h"
#include "engine/video/SProcessBufferBindingBase.h"
#include "engine/video/gles/CCommonGLExtensionHandler.h"
#include "platform/gl/GLDispatch.h"

namespace viz
{

struct SViriroreCreationParameters;

namespace scene
{
class CBatchBuffer;
} // namespace scene

namespace video
{

//! The OpenGL ES 1.x fixed-function level of the video driver. It shadows the
//! GL state it changes often and compares before each GL call, hands matrices
//! to GL lazily before a draw and turns the picture for the screen
//! orientation. Abstract: COpenGLESDriver supplies the texture class, the
//! material renderers and the stencil shadows.
class CCommonGLDriver : public CNullDriver,
                        public IMaterialRendererServices,
                        public CCommonGLExtensionHandler
{
public:
    //! Texture-environment state last sent to one texture unit: the values
    //! GL starts with, then whatever the driver and the renderers sent.
    struct STexEnvCache
    {
        STexEnvCache();

        //! The cached integer parameter pname, or null when it is not cached.
        GLint* intParameter(GLenum pname);
        //! The cached float parameter pname (the two scales), or null.
        GLfloat* floatParameter(GLenum pname);

        GLint Mode;
        GLint CombineRGB;
        GLint CombineAlpha;
        GLint Src0RGB;
        GLint Src0Alpha;
        GLint Operand0RGB;
        GLint Operand0Alpha;
        GLint Src1RGB;
        GLint Src1Alpha;
        GLint Operand1RGB;
        GLint Operand1Alpha;
        GLint Src2RGB;
        GLint Src2Alpha;
        GLint Operand2RGB;
        GLint Operand2Alpha;
        GLfloat RGBScale;
        GLfloat AlphaScale;
        GLfloat LODBias;
    };

    //! Bits of TransformDirty: 1 << state for each matrix changed since GL
    //! last received it, and the texture matrices loaded as identities for a
    //! batch flush.
    enum E_TRANSFORM_DIRTY
    {
        ETD_VIEW = 0x01,
        ETD_WORLD = 0x02,
        ETD_PROJECTION = 0x04,
        ETD_TEXTURES = 0x78,
        ETD_PENDING = 0x7F,
        ETD_FLUSH_TEXTURES = 0x80
    };

    //! Values of DrawMode.
    enum E_DRAW_MODE
    {
        EDM_NONE = 0,
        EDM_2D = 1,
        EDM_3D = 2
    };

    //! Texture-coordinate generation of a stage, done in software while drawing.
    enum E_TEXTURE_GEN_MODE
    {
        ETGM_NONE = 0,
        ETGM_SPHERE_MAP = 1,
        ETGM_SIMPLE_SPHERE_MAP = 2
    };

    //! Makes no GL call; initDriver does the GL set-up.
    CCommonGLDriver(const SViriroreCreationParameters& params, io::IFileSystem* io);
    ~CCommonGLDriver() override;

    //! The one-time GL set-up over the current context; driverFlagA is not used.
    bool initDriver(const core::dimension2d<s32>& screenSize, bool driverFlagA, bool stencilBuffer);
    bool genericDriverInit(const core::dimension2d<s32>& screenSize, bool stencilBuffer);

    // Identity and limits ------------------------------------------------------

    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
    const wchar_t* getName() const override;
    core::string<c8> getVendorInfo() override;
    E_VIDEO_DRIVER_KIND getDriverType() const override;
    ECOLOR_FORMAT getColorFormat() const override;
    u32 getMaximalPrimitiveCount() const override;
    u32 getMaximalDynamicLightAmount() const override;
    void OnResize(const core::dimension2d<s32>& size) override;
    //! No GL error is ever read.
    bool testGLError() { return false; }

    // Shaders: refused ----------------------------------------------------------

    IGPUProgrammingServices* getGPUProgrammingServices() override;
    s32 addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                          IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                          s32 userData) override;
    s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram,
                                   const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
                                   const c8* pixelShaderProgram,
                                   const c8* pixelShaderEntryPointName, s32 psCompileTarget,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData) override;
    ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name,
                                                         bool flag) override;

    // Frame and fixed-function state ---------------------------------------------

    bool beginScene() override;
    bool endScene() override;
    bool swapBuffers(s32 clearFlags) override;
    void clearBuffers(s32 flags) override;
    void setClearColor(const SColor& color) override;
    SColor getClearColor() const override;
    void setClearDepth(f32 depth) override;
    f32 getClearDepth() const override;
    void setViewPort(const core::rect<s32>& area) override;
    //! The rectangle is in the coordinates of the 3-D orientation.
    void setScissor(const core::rect<s32>& area) override;
    void resetScissor() override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    void setDepthRange(f32 zNear, f32 zFar) override;
    //! For callers that draw with GL directly between the driver's draws:
    //! sends GL again the state the driver shadows (texture stages and their
    //! environments, client arrays, buffer bindings, colour material, depth
    //! writes), switches blending off, and has the next draw re-apply its
    //! material and matrices.
    void restoreGLState();
    void setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override;
    void setAmbientLight(const SColorf& color) override;
    void addDynamicLight(const SLight& light) override;
    void deleteAllDynamicLights() override;
    bool setClipPlane(u32 index, const core::plane3d<f32>& plane, bool enable = false) override;
    void enableClipPlane(u32 index, bool enable) override;
    void setOption(u32 option, bool on) override;
    bool setRenderTarget(ITexture* texture, s32 clearFlags) override;
    const core::dimension2d<s32>& getCurrentRenderTargetSize() const override;
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name = nullptr,
                                     ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
    //! The render target without mip-maps: an FBO texture when the GL has
    //! framebuffer objects, else a plain texture the colour buffer is copied into.
    ITexture* addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name, bool flagA,
                                     bool flagB);
    IImage* createScreenShot() override;

    // Transforms and orientation -----------------------------------------------

    void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat) override;
    const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const override;
    void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) override;
    E_ORTHO_ORIENTATION getOrthoOrientation() const override;
    void setOrientation3D(E_ORTHO_ORIENTATION orientation) override;
    E_ORTHO_ORIENTATION getOrientation3D() const override;
    //! Sends the pending matrices to GL; force sends all of them.
    void applyMatricesChanges(bool force);

    // Material state and texture stages ----------------------------------------

    void setMaterial(const SMaterial& material) override;
    //! Puts the material into the batch, flushing it first when batching is on
    //! and the material cannot join it.
    void setCurrentMaterial(const SMaterial& material);
    //! Applies the batch's material for a 3-D draw.
    void setRenderStates3DMode();
    //! Applies the batch's material for a 2-D draw.
    void setRenderStates2DMode();
    //! Binds texture to stage through the caches; false for a stage the
    //! driver does not use or a texture of another driver.
    bool setTexture(u32 stage, const ITexture* texture);
    //! Unbinds the stages from fromStage on.
    bool disableTextures(u32 fromStage = 0);
    //! The texture bound on stage, or null.
    const ITexture* getCurrentTexture(u32 stage) const;
    //! Forgets a texture that is being destroyed, so that no shadow points at it.
    void removeTextureFromShadows(const ITexture* texture);
    //! Makes unit the active texture unit, through the cache.
    void setActiveTexture(GLenum unit);
    //! Texture-environment writes to the active unit, through its cache.
    void setTexEnvi(GLenum pname, GLint value);
    void setTexEnvf(GLenum pname, GLfloat value);
    //! The cached texture environment of unit GL_TEXTURE0 + index.
    const STexEnvCache& getTexEnvCache(u32 index) const { return TexEnvCache[index]; }
    //! Sets the software texture-coordinate generation of a stage.
    void setTextureGenMode(u32 stage, u32 mode);
    u32 getTextureGenMode(u32 stage) const;
    //! The stages whose coordinates are generated, bit 1 << stage.
    u32 getTextureGenStages() const { return TextureGenStages; }

    // --- 2-D mode, drawing, hardware buffers and batching ---------------------

    //! A mesh buffer's GL buffer objects. The GL names are deleted by
    //! deleteHardwareBuffer, not by the destructor.
    struct SHWBufferLink_opengl : public SHWBufferLink
    {
        explicit SHWBufferLink_opengl(const scene::IMeshBuffer* meshBuffer)
            : SHWBufferLink(meshBuffer), vbo_verticesID(0), vbo_indicesID(0), vbo_verticesSize(0),
              vbo_indicesSize(0)
        {}

        GLuint vbo_verticesID;
        GLuint vbo_indicesID;
        //! Sizes in bytes given to the last glBufferData.
        u32 vbo_verticesSize;
        u32 vbo_indicesSize;
    };

    //! The driver's data on a mesh buffer: a bound process buffer and the
    //! compiled geometry the buffer's draws went into.
    struct SBinding : public SProcessBufferBindingBase<SBinding, IBatchBinding>
    {
        explicit SBinding(CCommonGLDriver* driver) : Driver(driver) {}
        ~SBinding() override { releaseBuffer(Driver); }
        E_VIDEO_DRIVER_KIND getDriverType() const override { return EDT_COMMON_GL; }

        CCommonGLDriver* Driver;
    };

    bool beginScene2D() override;
    bool endScene2D() override;
    void set2DMaterial(SMaterial& material) override;
    void set2DTexture(const ITexture* texture, bool useAlphaChannel) override;
    void set2DUseVertexAlpha(bool useVertexAlpha) override;

    using CNullDriver::draw2DImage;
    void draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     SColor color, bool useAlphaChannelOfTexture) override;
    void draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     const SColor* colors, bool useAlphaChannelOfTexture) override;
    void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                         const core::rect<s32>* clip) override;
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorLeftDown,
                         SColor colorRightUp, SColor colorRightDown,
                         const core::rect<s32>* clip) override;
    //! The quad of destRect with texture coordinates from sourceRect (texture
    //! pixels) on the 2-D texture; colors upper-left, lower-left,
    //! lower-right, upper-right (white when null).
    void draw2DRectangle(const core::rect<s32>& destRect, const core::rect<s32>& sourceRect,
                         const SColor* colors, const core::rect<s32>* clip) override;
    //! Flushes the batch first, so that the line lies over what came before.
    void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                    SColor color) override;

    //! Batches the draw when it is small enough, else draws it at once.
    void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
                                 u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
                                 scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType,
                                 IDriverBinding** binding) override;
    //! Draws at once; with fromHardwareBuffer the vertex pointers are read as
    //! offsets into the bound GL vertex buffer.
    void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart,
                                 u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
                                 scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType,
                                 bool fromHardwareBuffer);
    void drawMeshBuffer(const scene::IMeshBuffer* mb) override;
    void draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
                    SColor color) override;
    //! Brings the GL client-array enables in line with a component mask.
    void setupArrayEnables(u32 mask);
    //! Points the GL client arrays at the components of mask; answers the
    //! components actually bound. texMatrixPushed, when given, tells whether
    //! a texture matrix was pushed to decode texture coordinates.
    u32 setupArrays(u32 mask, const S3DVertexComponentArrays& arrays, bool fromHardwareBuffer,
                    bool* texMatrixPushed);

    bool updateHardwareBuffer(SHWBufferLink* hwBuffer) override;
    SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override;
    void drawHardwareBuffer(SHWBufferLink* hwBuffer) override;
    void deleteHardwareBuffer(SHWBufferLink* hwBuffer) override;
    bool updateVertexHardwareBuffer(SHWBufferLink_opengl* hwBuffer);
    bool updateIndexHardwareBuffer(SHWBufferLink_opengl* hwBuffer);
    void beginCompile(ICompileData* data) override;
    void endCompile() override;

    IDriverBinding* createBinding() override;
    //! The largest vertex count a draw may have to be batched.
    u32 getBatchThreshold() const { return BatchThreshold; }
    scene::CBatchBuffer* getBatchBuffer() const { return BatchBuffer; }

    // --- Scratch heap, process buffers and texture generation -----------------

    //! Storage for the vertex components of vertices [start, end): the
    //! pointers are biased so that vertex i is at pointer + i × stride.
    //! Answers an E_PROCESS_BUFFER_RESULT.
    u32 getProcessBuffer(u32 start, u32 end, u32 components, E_PROCESS_BUFFER_TYPE type,
                         S3DVertexComponentArrays& arrays, IDriverBinding** binding,
                         bool create) override;
    //! Type EPBT_TEMPORARY: buffer is the biased position pointer handed out
    //! for start and stride. EPBT_BOUND: buffer is the binding, whose storage goes.
    void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* buffer, u32 start,
                              u32 stride) override;
    //! Generates the texture coordinates of the units in the mask (bit 1 <<
    //! unit) by their generation modes into scratch blocks held by out (four
    //! entries) and points the coordinate sets of the arrays at them.
    void softTexGen(u32 units, SScopedProcessArray<core::vector2d<f32>>* out,
                    S3DVertexComponentArrays& arrays, u32 start, u32 end);

    // --- Batch access used by the material and frame state --------------------

    //! Flushes the dynamic batch.
    void flush() override;
    //! The material the batch is drawn with: the driver's current material.
    SMaterial& getBatchMaterial();
    const SMaterial& getBatchMaterial() const;
    //! The vertex components of the batch.
    u32 getBatchComponentMask() const;
    //! Relays the batch for a new component mask.
    void commitBatchComponentMask(u32 mask);
    //! Sets the batch threshold from the cap and the batch's vertex capacity.
    void updateBatchThreshold();
    //! Creates the batch and sets the batching state to its start values.
    void createDynamicBatch();
    void destroyDynamicBatch();
    //! Gives the batch its per-frame storage from the scratch heap.
    void takeFrameBatchStorage();
    //! Gives the batch storage back to the scratch heap; the sizes it had are
    //! written where asked.
    void releaseDynamicBatch(u32* vertexSize, u32* indexSize);
    //! Enables the position array and records the enabled arrays.
    void initClientArrays();
    //! Whether geometry is being compiled (between beginCompile and endCompile).
    bool isCompiling() const;

    // --- Texture access used by the stage and render-target state -------------

    //! The GL texture name of a texture of this driver.
    static GLuint getTextureGLName(const ITexture* texture);
    //! Sends the texture's pending sampler settings for the bound texture.
    static void updateTextureParameters(const ITexture* texture);
    static void bindRenderTargetTexture(ITexture* texture);
    static void unbindRenderTargetTexture(ITexture* texture);
    static void setTextureIsRenderTarget(ITexture* texture, bool isRenderTarget);

    // New virtual operations, in slot order ------------------------------------

    //! Draws the source rectangles named by indices side by side from pos;
    //! stops at an inverted rectangle.
    virtual void draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                             const core::array<core::rect<s32>>& sourceRects,
                             const core::array<s32>& indices, const core::rect<s32>* clipRect,
                             SColor color, bool useAlphaChannelOfTexture);

    void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                              bool resetAllRenderstates) override;
    void setVertexShaderConstant(const f32* data, s32 startRegister,
                                 s32 constantAmount = 1) override;
    void setPixelShaderConstant(const f32* data, s32 startRegister,
                                s32 constantAmount = 1) override;
    bool setVertexShaderConstant(const c8* name, const f32* floats, int count) override;
    bool setPixelShaderConstant(const c8* name, const f32* floats, int count) override;
    IVideoDriver* getVideoDriver() override;
    //! A new render-target texture of this driver, one reference for the caller.
    virtual ITexture* createDeviceDependentRTTexture(const core::dimension2d<s32>& size,
                                                     const c8* name, bool flagA, bool flagB) = 0;
    //! Registers the built-in material renderers as types 0 to 26.
    virtual void createMaterialRenderers() = 0;

    // Supplied by the OpenGL ES driver.
    void drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                 bool zfail) override = 0;
    void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                           SColor leftDownEdge, SColor rightDownEdge) override = 0;
    ITexture* createDeviceDependentTexture(IImage* surface, const c8* name) override = 0;

protected:
    //! Whether two materials may share one batch.
    static bool isBatchCompatible(const SMaterial& a, const SMaterial& b);
    //! Whether GL state must change to go from one material to the other.
    static bool materialsDiffer(const SMaterial& a, const SMaterial& b);
    //! The vertex components a material needs, from its renderer and layers.
    u32 materialComponentMask(const SMaterial& material);
    //! Whether the texture on stage is a render target whose coordinates flip.
    bool stageNeedsFlip(u32 stage) const;
    void foldOrthoOrientation();
    void applyRenderStates(const SMaterial& material);
    void sendClipPlane(u32 index);

    //! Four 2-D vertices (position, texture coordinate, colour; 24 bytes
    //! each) and the component arrays over them.
    struct S2DQuad
    {
        struct SVertex
        {
            f32 X, Y, Z;
            f32 U, V;
            SColor Color;
        };

        S2DQuad();
        S2DQuad(const S2DQuad&) = delete;
        S2DQuad& operator=(const S2DQuad&) = delete;

        SVertex Vertices[4];
        S3DVertexComponentArrays Arrays;
    };
    //! The two triangles of the quad.
    static const u16 QuadIndices[6];

    //! Appends a draw to the batch, flushing it first when the draw does not
    //! fit; false when the draw does not fit even the empty batch.
    bool appendToBatch(const void* vertices, const u16* indices, u32 vertexStart, u32 vertexEnd,
                       u32 primitiveCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                       IDriverBinding** binding);
    //! Hands the batch scratch-heap storage of these sizes (0: none).
    void attachBatchStorage(u32 vertexSize, u32 indexSize);
    //! Makes unit the client active texture unit, through the cache.
    void setClientActiveTexture(GLenum unit);
    //! Draws the quad's two triangles.
    void drawQuads();
    //! Buffer bindings through the cache.
    void bindArrayBuffer(GLuint name);
    void bindElementArrayBuffer(GLuint name);
    //! Uploads data into a GL buffer object, creating or growing it; false
    //! when GL refuses.
    bool uploadBuffer(GLenum target, GLuint& name, u32& storedSize, u32 size, const void* data,
                      scene::E_HARDWARE_MAPPING mapping);

    core::string<wchar_t> DriverName;
    core::CMatrix4<f32> TransformMatrices[ETS_COUNT];
    u16 TransformDirty;
    core::CMatrix4<f32> SavedProjection;
    core::CMatrix4<f32> SavedWorld;
    core::CMatrix4<f32> SavedView;
    u32 DrawMode;
    E_ORTHO_ORIENTATION OrthoOrientation;
    E_ORTHO_ORIENTATION Orientation3D;
    SColor ClearColor;
    f32 ClearDepth;
    bool ForceStateReset;
    //! The creation parameters' DriverFlagB, kept but never read.
    u8 KeptCreationFlag;
    bool SavedDynamicBatching;
    bool FlushingBatch;
    bool FlushStateApplied;
    //! The dynamic batch, owned.
    scene::CBatchBuffer* BatchBuffer;
    //! The largest vertex count a draw may have to be batched, and its cap.
    u32 BatchThreshold = 16;
    u32 BatchThresholdCap = 16;
    //! Scratch-heap storage the batch takes each frame, in bytes.
    u32 FrameBatchVertexSize = 0x8000;
    u32 FrameBatchIndexSize = 0x1000;
    //! The compile request in progress, or null.
    ICompileData* CompileData = nullptr;
    s32 CompileBatchId = -1;
    s32 CompileRangeHandle = -1;
    //! Whether the mesh buffer being drawn went into the compiled batch.
    bool CompileDrawBatched = false;
    //! What beginCompile replaced, for endCompile.
    u32 CompileSavedVertexSize = 0;
    u32 CompileSavedIndexSize = 0;
    bool CompileSavedDynamicBatching = false;
    u32 CompileSavedThresholdCap = 16;
    SMaterial AppliedMaterial;
    //! The components whose GL client arrays are enabled.
    u32 EnabledArrays = EVCM_POSITION;
    //! Not held: a target must live while it is current.
    ITexture* CurrentRenderTarget;
    //! Not held: a texture must live while it is bound.
    const ITexture* BoundTextures[MATERIAL_MAX_TEXTURES];
    s32 LastLightIndex;
    core::array<core::plane3d<f32>> ClipPlanes;
    core::array<bool> ClipPlaneEnabled;
    //! 0 x 0 while drawing to the screen.
    core::dimension2d<s32> RenderTargetSize;
    core::string<c8> VendorName;
    //! Maps (u, v) to (u, 1 - v) for render-target textures.
    core::CMatrix4<f32> RenderTargetFlipMatrix;
    STexEnvCache TexEnvCache[MATERIAL_MAX_TEXTURES];
    SColor SentAmbient;
    SColor SentDiffuse;
    SColor SentSpecular;
    SColor SentEmission;
    f32 SentShininess;
    //! Buffer names bound to GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER.
    GLuint BoundArrayBuffer = 0;
    GLuint BoundElementArrayBuffer = 0;
    bool ColorMaterialEnabled;
    bool DepthMaskEnabled;
    //! The quad every 2-D rectangle is drawn as.
    S2DQuad Quad;
    //! Describes vertices of the interleaved types, and the offsets of a
    //! hardware-buffer draw.
    S3DVertexComponentArrays ScratchArrays = {};
    u32 TextureGenMode[MATERIAL_MAX_TEXTURES];
    u32 TextureGenStages;
    ECOLOR_FORMAT ScreenColorFormat;
    //! The stored projection already carries the 2-D orientation.
    bool ProjectionOrientationFolded;
};

//! Draws in a 2-D pass of the driver after GL was used directly: a GL driver
//! first sends GL again the state it shadows.
void draw2DAfterForeignGL(IVideoDriver* driver, const std::function<void()>& draw);

} // namespace video
} // namespace viz
