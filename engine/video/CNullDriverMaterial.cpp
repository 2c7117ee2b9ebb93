/*
 * Registers material renderers under consecutive numbers and carries shader programs from file
 * names to program text. The numbers are list positions, so the order of registration decides
 * which material type a renderer serves. Both shader families pass through the same stages: the
 * variant taking names opens the files, the variant taking files reads them into temporary text,
 * and the virtual call taking text does the work, which here is a log line and -1. Each stage
 * releases what it opened or allocated once the next one returns.
 */
#include "engine/video/CNullDriver.h"

#include "engine/VizMemory.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/video/CMaterialAttributes.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{

namespace
{

// Reads an open file whole into a new zero-terminated buffer (delete[]);
// null for no file.
c8* readWholeText(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    // A size of 0 or less leaves a one-byte buffer holding just the terminator.
    const s32 size = file->getSize() > 0 ? file->getSize() : 0;
    c8* text = new (EMH_DEFAULT) c8[size + 1];
    if (!text)
        return nullptr;
    const s32 got = file->read(text, static_cast<u32>(size));
    // The terminator goes after what was really read: if 60 of 100 bytes arrive, it is text[60]. A
    // failed read gives an empty string rather than null.
    text[got > 0 ? got : 0] = 0;
    return text;
}

} // namespace

// Material renderers -------------------------------------------------------

s32 CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const c8* name)
{
    if (!renderer)
        return -1;

    SMaterialRenderer entry;
    entry.Renderer = renderer;
    // Taken before the push, so it is the number the new entry will get. An unnamed renderer past
    // the built-in range keeps the default Name.
    const u32 number = MaterialRenderers.size();
    if (name)
        entry.Name = name;
    else if (number < EMT_BUILT_IN_COUNT)
        entry.Name = sBuiltInMaterialTypeNames[number];

    MaterialRenderers.push_back(entry);
    renderer->grab();
    return static_cast<s32>(MaterialRenderers.size()) - 1;
}

s32 CNullDriver::addAndDropMaterialRenderer(IMaterialRenderer* renderer)
{
    // The list takes its own reference first, so the drop below cannot destroy a renderer that was
    // just registered.
    const s32 number = addMaterialRenderer(renderer, nullptr);
    if (renderer)
        renderer->drop();
    return number;
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(u32 idx)
{
    return idx < MaterialRenderers.size() ? MaterialRenderers[idx].Renderer : nullptr;
}

u32 CNullDriver::getMaterialRendererCount() const
{
    return MaterialRenderers.size();
}

const c8* CNullDriver::getMaterialRendererName(u32 idx) const
{
    // The text belongs to the stored entry; renaming the entry or clearing the list may leave the
    // pointer dangling.
    return idx < MaterialRenderers.size() ? MaterialRenderers[idx].Name.c_str() : nullptr;
}

void CNullDriver::setMaterialRendererName(s32 idx, const c8* name)
{
    // The built-in names are fixed.
    if (idx < EMT_BUILT_IN_COUNT || idx >= static_cast<s32>(MaterialRenderers.size()))
        return;
    MaterialRenderers[idx].Name = name;
}

void CNullDriver::deleteMaterialRenders()
{
    // Balances the grab in addMaterialRenderer; a renderer somebody else still holds lives on.
    // Clearing the list starts the numbering again at 0.
    for (u32 i = 0; i < MaterialRenderers.size(); ++i)
        MaterialRenderers[i].Renderer->drop();
    MaterialRenderers.clear();
}

io::IAttributes* CNullDriver::createAttributesFromMaterial(const SMaterial& material)
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return video::createAttributesFromMaterial(this, material);
}

void CNullDriver::fillMaterialStructureFromAttributes(SMaterial& outMaterial,
                                                      io::IAttributes* attributes)
{
    video::fillMaterialStructureFromAttributes(this, outMaterial, attributes);
}

// Shader materials ---------------------------------------------------------

IGPUProgrammingServices* CNullDriver::getGPUProgrammingServices()
{
    return nullptr;
}

s32 CNullDriver::addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                                   IShaderConstantSetCallBack* callback,
                                   E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    // The callback is not touched, so the caller's references stay as they were.
    os::Printer::log("Shader materials not implemented yet in this driver, sorry.",
                     ELL_INFORMATION);
    return -1;
}

s32 CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                            io::IReadFile* pixelShaderProgram,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    c8* vs = readWholeText(vertexShaderProgram);
    c8* ps = readWholeText(pixelShaderProgram);
    // A virtual call, so a driver's version receives the text. Both buffers are freed as soon as
    // it returns, so the driver must compile or copy them inside the call.
    const s32 result = addShaderMaterial(vs, ps, callback, baseMaterial, userData);
    delete[] vs;
    delete[] ps;
    return result;
}

namespace
{

// Opens the two program files by name (a null name is skipped); false, with
// a warning and nothing left open, when a named file cannot be opened.
bool openShaderFiles(io::IFileSystem* fileSystem, const c8* vertexName, const c8* pixelName,
                     io::IReadFile*& vertexFile, io::IReadFile*& pixelFile)
{
    // Cleared first so that the caller may pass uninitialised pointers and finds null for a
    // skipped name.
    vertexFile = nullptr;
    pixelFile = nullptr;
    if (vertexName) {
        vertexFile = fileSystem ? fileSystem->createAndOpenFile(vertexName) : nullptr;
        if (!vertexFile) {
            os::Printer::log("Could not open vertex shader program file", vertexName, ELL_WARNING);
            return false;
        }
    }
    if (pixelName) {
        pixelFile = fileSystem ? fileSystem->createAndOpenFile(pixelName) : nullptr;
        if (!pixelFile) {
            os::Printer::log("Could not open pixel shader program file", pixelName, ELL_WARNING);
            // The vertex file is already open at this point and the caller gets only false, so it
            // has to be dropped here.
            if (vertexFile)
                vertexFile->drop();
            vertexFile = nullptr;
            return false;
        }
    }
    return true;
}

// Either pointer may be null, which is how openShaderFiles reports a skipped name.
void dropFiles(io::IReadFile* a, io::IReadFile* b)
{
    if (a)
        a->drop();
    if (b)
        b->drop();
}

} // namespace

s32 CNullDriver::addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
                                            const c8* pixelShaderProgramFileName,
                                            IShaderConstantSetCallBack* callback,
                                            E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    io::IReadFile* vsfile;
    io::IReadFile* psfile;
    if (!openShaderFiles(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName,
                         vsfile, psfile))
        return -1;
    // The argument types select the overload that takes open files. The program texts are read and
    // released inside it, so the files can be dropped straight after.
    const s32 result = addShaderMaterialFromFiles(vsfile, psfile, callback, baseMaterial, userData);
    dropFiles(vsfile, psfile);
    return result;
}

s32 CNullDriver::addHighLevelShaderMaterial(
    const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
    const c8* pixelShaderProgram, const c8* pixelShaderEntryPointName, s32 psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    os::Printer::log("High level shader materials not available (yet) in this driver, sorry",
                     ELL_INFORMATION);
    return -1;
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(
    const c8* vertexShaderProgramFileName, const c8* vertexShaderEntryPointName,
    s32 vsCompileTarget, const c8* pixelShaderProgramFileName, const c8* pixelShaderEntryPointName,
    s32 psCompileTarget, IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
    s32 userData)
{
    io::IReadFile* vsfile;
    io::IReadFile* psfile;
    if (!openShaderFiles(FileSystem, vertexShaderProgramFileName, pixelShaderProgramFileName,
                         vsfile, psfile))
        return -1;
    // Entry points and compile targets go through as given; only the two programs change form,
    // from name to file.
    const s32 result = addHighLevelShaderMaterialFromFiles(
        vsfile, vertexShaderEntryPointName, vsCompileTarget, psfile, pixelShaderEntryPointName,
        psCompileTarget, callback, baseMaterial, userData);
    dropFiles(vsfile, psfile);
    return result;
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(
    io::IReadFile* vertexShaderProgram, const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
    io::IReadFile* pixelShaderProgram, const c8* pixelShaderEntryPointName, s32 psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    c8* vs = readWholeText(vertexShaderProgram);
    c8* ps = readWholeText(pixelShaderProgram);
    // As in the low-level version, the texts live only until this call returns; a program without
    // a file arrives as null.
    const s32 result = addHighLevelShaderMaterial(vs, vertexShaderEntryPointName, vsCompileTarget,
                                                  ps, pixelShaderEntryPointName, psCompileTarget,
                                                  callback, baseMaterial, userData);
    delete[] vs;
    delete[] ps;
    return result;
}

} // namespace video
} // namespace viz
