/*
 * Declares the calls through which a caller asks for a new material type made from shaders, given
 * as program text, file names or open files. Each call also takes a callback, a base material type
 * and a user number, and answers with a material type number or a refusal value. The interface
 * holds no state and is not reference counted.
 */
#pragma once

#include "engine/video/EMaterialTypes.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{
// Used only through pointers, so a declaration is enough; E_MATERIAL_TYPE is passed by value and
// needs its header.
class IReadFile;
} // namespace io

namespace video
{

class IShaderConstantSetCallBack;

//! Shader materials. No driver of this engine supports them; every operation
//! refuses.
class IGPUProgrammingServices
{
public:
    // A refusal value of 0 is also the number of EMT_SOLID, so the sign alone does not tell a
    // refusal from a type.
    virtual ~IGPUProgrammingServices() {}

    //! Answers the new material type, or -1 (0 for the GL driver) when refused.
    virtual s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram,
                                           const c8* vertexShaderEntryPointName,
                                           s32 vsCompileTarget, const c8* pixelShaderProgram,
                                           const c8* pixelShaderEntryPointName, s32 psCompileTarget,
                                           IShaderConstantSetCallBack* callback,
                                           E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;

    virtual s32 addHighLevelShaderMaterialFromFiles(
        const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
        s32 vsCompileTarget, const c8* pixelShaderProgramFileName,
        const c8* pixelShaderEntryPointName, s32 psCompileTarget,
        IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;

    // Differs from the overload above only in taking open files for names; a literal nullptr for
    // both programs fits either one and does not compile.
    virtual s32 addHighLevelShaderMaterialFromFiles(
        io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName,
        s32 vsCompileTarget, io::IReadFile* pixelShaderProgram, const c8* pixelShaderEntryPointName,
        s32 psCompileTarget, IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
        s32 userData) = 0;

    virtual s32 addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                                  IShaderConstantSetCallBack* callback,
                                  E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;

    virtual s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                           io::IReadFile* pixelShaderProgram,
                                           IShaderConstantSetCallBack* callback,
                                           E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;

    // A class that overrides just one of these two overloads stays abstract and hides the other
    // from calls made through its own type.
    virtual s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                           const c8* pixelShaderProgramFileName,
                                           IShaderConstantSetCallBack* callback,
                                           E_MATERIAL_TYPE baseMaterial, s32 userData) = 0;
};

} // namespace video
} // namespace viz
