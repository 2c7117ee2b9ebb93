#pragma once

namespace vantor
{

class CVantorResFile;
struct SVantorResRecord;

//! The open archives the memory streams read from: two slots, asked in
//! order; the archives are not owned.
class CVantorResourceManager
{
public:
    virtual ~CVantorResourceManager() {}

    //! Ignored when already registered or both slots are taken.
    void AddResFile(CVantorResFile* archive);
    void RemoveResFile(CVantorResFile* archive);
    //! The first archive holding the name, its entry and the record's
    //! unpacked size; all cleared when none does.
    void FindRecord(const char* name, const SVantorResRecord*& entry, CVantorResFile*& archive,
                    unsigned& size);
    //! The same in the running main object's manager; the entry null when
    //! there is none.
    static void FindRunningRecord(const char* name, const SVantorResRecord*& entry,
                                  CVantorResFile*& archive, unsigned& size);

    CVantorResFile* m_pResFiles[2] = {nullptr, nullptr};
};

} // namespace vantor
