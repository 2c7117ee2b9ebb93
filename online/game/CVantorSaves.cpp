// The main object's save files: "profile.sav" and "trophy.sav" in the
// section's save folder, both readable by the player alone and replaced
// whole on every write.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "online/game/CVantor.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/save/ISecretStore.h"
#include "online/save/PrivateFile.h"

namespace
{

using namespace vantor;

const char ProfileFile[] = "profile.sav";
const char ProfileHeader[] = "_Vantor_Profile_Head_V_0.0.0.1";
const int ProfileHeaderSize = 31;
const int ProfileFlag = 31;
const int ProfileName = 32;
const int ProfilePassword = 48;
const int ProfileValue = 64;
const int ProfileField = 16;

const char TrophyFile[] = "trophy.sav";
const char TrophyHeader[] = "_Trophy_Header_";
const int TrophyHeaderSize = 15;
const int TrophyAccount = 15;
const int TrophyMarks = 19;
const int TrophyCount = 1005;
const int TrophyFileSize = 1024;

//! Reads up to capacity bytes of a save file; -1 when it does not open.
int readSave(const char* name, unsigned char* buffer, int capacity)
{
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), name);
    const int handle = path[0] ? QV_API_FILE_OPEN(path, "rb") : 0;
    if (!handle)
        return -1;
    const int length = QV_API_FILE_GET_LENGTH(handle);
    const int read = QV_API_FILE_READ(buffer, 1, length < capacity ? length : capacity, handle);
    QV_API_FILE_CLOSE(handle);
    return read;
}

bool writeSave(const char* name, const void* data, size_t size, const char* failure)
{
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), name);
    if (writePrivateFile(path, data, size))
        return true;
    QV_DEBUG_OUT(failure, name);
    return false;
}

int32_t readInt(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

void writeInt(unsigned char* p, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(uint32_t(value) >> (8 * i));
}

//! "profile.sav" with the name (at most 15 bytes) and, only when given, the
//! password field of an earlier version as it was read.
bool writeProfile(bool remembered, const char* name, const unsigned char* clear, int value)
{
    unsigned char bytes[ProfileValue + 4] = {};
    std::memcpy(bytes, ProfileHeader, ProfileHeaderSize);
    bytes[ProfileFlag] = remembered ? 1 : 0;
    if (name)
        std::memcpy(bytes + ProfileName, name, strnlen(name, ProfileField - 1));
    if (clear)
        std::memcpy(bytes + ProfilePassword, clear, ProfileField);
    size_t size = ProfileValue;
    if (value > 0) {
        writeInt(bytes + ProfileValue, value);
        size += 4;
    }
    const bool written = writeSave(ProfileFile, bytes, size, "SaveProfile(), Error   file %s \n");
    std::memset(bytes, 0, sizeof(bytes));
    return written;
}

void copyField(char* out, int size, const unsigned char* field)
{
    const size_t length = strnlen(reinterpret_cast<const char*>(field), ProfileField);
    const size_t n = length < size_t(size - 1) ? length : size_t(size - 1);
    std::memcpy(out, field, n);
    out[n] = 0;
}

//! What "profile.sav" holds: the name, whether a password is kept for it,
//! the password field (set only by an earlier version, which kept the
//! password there) and the sign-in number.
struct SProfile
{
    bool Flag = false;
    char Name[ProfileField + 1] = {};
    unsigned char Clear[ProfileField] = {};
    int Value = 0;

    ~SProfile() { std::memset(Clear, 0, sizeof(Clear)); }
};

void readProfile(SProfile& profile)
{
    unsigned char bytes[ProfileValue + 4] = {};
    const int length = readSave(ProfileFile, bytes, sizeof(bytes));
    if (length > ProfileHeaderSize && std::memcmp(bytes, ProfileHeader, ProfileHeaderSize) == 0) {
        profile.Flag = bytes[ProfileFlag] != 0;
        copyField(profile.Name, sizeof(profile.Name), bytes + ProfileName);
        std::memcpy(profile.Clear, bytes + ProfilePassword, ProfileField);
        profile.Value = length > ProfileValue ? readInt(bytes + ProfileValue) : 0;
    }
    std::memset(bytes, 0, sizeof(bytes));
}

// "forget.sav": the names whose password the store is still to forget,
// because it could not be told when the player let them go; 16 bytes a
// name. A name leaves it only once the store has forgotten its password or
// kept a new one.
const char ForgetFile[] = "forget.sav";
const int ForgetNames = 16;

struct SOwed
{
    char Names[ForgetNames][ProfileField + 1] = {};
    int Count = 0;

    bool holds(const char* name) const { return find(name) >= 0; }
    int find(const char* name) const
    {
        for (int i = 0; i < Count; ++i)
            if (std::strcmp(Names[i], name) == 0)
                return i;
        return -1;
    }
    void add(const char* name)
    {
        std::memcpy(Names[Count], name, ProfileField);
        Names[Count++][ProfileField] = 0;
    }
    void remove(int at)
    {
        for (int i = at + 1; i < Count; ++i)
            std::memcpy(Names[i - 1], Names[i], sizeof(Names[i]));
        --Count;
    }
};

// The names owed while "forget.sav" could not be written: until it can be,
// they are the list, and every save or read of the profile tries again.
SOwed UnwrittenOwed;
bool OwedUnwritten = false;

void readOwed(SOwed& owed)
{
    if (OwedUnwritten) {
        owed = UnwrittenOwed;
        return;
    }
    unsigned char bytes[ForgetNames * ProfileField] = {};
    const int length = readSave(ForgetFile, bytes, sizeof(bytes));
    for (int at = 0; at + ProfileField <= length; at += ProfileField) {
        copyField(owed.Names[owed.Count], ProfileField + 1, bytes + at);
        if (owed.Names[owed.Count][0] && !owed.holds(owed.Names[owed.Count]))
            ++owed.Count;
    }
}

//! Writes the list, or removes the file of an empty one; false, with the
//! list kept in memory, when the file could not be.
bool writeOwed(const SOwed& owed)
{
    bool written = false;
    if (owed.Count == 0) {
        char path[1024];
        VTRGetSaveFilePath(path, sizeof(path), ForgetFile);
        written = path[0] && (std::remove(path) == 0 || errno == ENOENT);
    } else {
        unsigned char bytes[ForgetNames * ProfileField] = {};
        for (int i = 0; i < owed.Count; ++i)
            std::memcpy(bytes + i * ProfileField, owed.Names[i],
                        strnlen(owed.Names[i], ProfileField - 1));
        written = writeSave(ForgetFile, bytes, size_t(owed.Count) * ProfileField,
                            "SaveProfile(), Error   file %s \n");
    }
    OwedUnwritten = !written;
    UnwrittenOwed = written ? SOwed() : owed;
    if (!written)
        QV_DEBUG_OUT("SaveProfile(), %s not written: the %d names the store owes a clear are "
                     "kept until it is\n",
                     ForgetFile, owed.Count);
    return written;
}

//! Writes again a list that could not be written; false while it cannot be.
bool retryOwed()
{
    if (!OwedUnwritten)
        return true;
    const SOwed owed = UnwrittenOwed;
    return writeOwed(owed);
}

//! The store forgets the name's password; when it cannot be told and may
//! keep one (owe), it is told later and the password is not read meanwhile.
//! False when that clear owed could not be kept in "forget.sav".
bool forget(ISecretStore* store, bool available, const char* name, bool owe)
{
    if (!name[0] || (available && store->clear(name)) || !owe)
        return true;
    SOwed owed;
    readOwed(owed);
    if (owed.holds(name))
        return retryOwed();
    if (owed.Count == ForgetNames) {
        // A password is kept only while the list has room for its clear:
        // only files this game did not write bring it here full.
        QV_DEBUG_OUT("SaveProfile(), %s is full: the store keeps the password of %s\n", ForgetFile,
                     name);
        return false;
    }
    owed.add(name);
    return writeOwed(owed);
}

//! Tells the store what it owes; false while "forget.sav" cannot be written.
bool settleOwed(ISecretStore* store)
{
    SOwed owed;
    readOwed(owed);
    SOwed left;
    for (int i = 0; i < owed.Count; ++i)
        if (!store->clear(owed.Names[i]))
            left.add(owed.Names[i]);
    return left.Count == owed.Count ? retryOwed() : writeOwed(left);
}

//! Whether the store may take a password for user: every password kept may
//! come to be owed a clear, the one kept for other (the profile's name,
//! when another is remembered) too, and the list keeps each such clear.
bool roomToKeep(const char* user, const char* other)
{
    SOwed owed;
    readOwed(owed);
    const int owing = owed.Count - (owed.holds(user) ? 1 : 0) +
                      (other && std::strcmp(other, user) != 0 && !owed.holds(other) ? 1 : 0);
    if (owing < ForgetNames)
        return true;
    QV_DEBUG_OUT("SaveProfile(), the store still owes %d clears: no password is kept\n",
                 owed.Count);
    return false;
}

//! The store has just kept a new password for the name: it owes it no
//! clear any more.
bool noLongerOwed(const char* name)
{
    SOwed owed;
    readOwed(owed);
    const int at = owed.find(name);
    if (at < 0)
        return true;
    owed.remove(at);
    return writeOwed(owed);
}

bool trophyHeaderRight(const unsigned char* bytes, int length)
{
    return length >= TrophyHeaderSize && std::memcmp(bytes, TrophyHeader, TrophyHeaderSize) == 0;
}

} // namespace

bool CVantor::SaveUserInfo(bool remember, const char* name, const char* password, int value,
                           bool* kept)
{
    char user[ProfileField + 1] = {};
    if (name)
        std::memcpy(user, name, strnlen(name, ProfileField - 1));
    // Without a password (a save of the name and the tick alone) what is
    // kept for the name stays as it is.
    unsigned char secret[ProfileField] = {};
    if (remember && password)
        std::memcpy(secret, password, strnlen(password, ProfileField - 1));
    ISecretStore* store = secretStore();
    const bool available = store->available();
    SProfile before;
    readProfile(before);
    const bool same = before.Flag && std::strcmp(before.Name, user) == 0;
    // What the store owes is cleared first: it makes room to keep another.
    bool recorded = available ? settleOwed(store) : retryOwed();
    // A password stored replaces the one the store held for the name.
    const bool stored = secret[0] && available &&
                        roomToKeep(user, before.Flag ? before.Name : nullptr) &&
                        store->store(user, reinterpret_cast<const char*>(secret));
    if (stored)
        recorded = noLongerOwed(user) && recorded;

    bool flag = stored;
    const unsigned char* clear = nullptr;
    if (!stored && remember && same) {
        if (!before.Clear[0]) {
            // The store keeps the name's password while it cannot take a new
            // one; should that be an old one, the service's refusal forgets it.
            flag = true;
        } else if (!secret[0] || std::memcmp(before.Clear, secret, sizeof(secret)) == 0) {
            // A password an earlier version kept in the file stays there
            // until a store takes it, while it is the one signed in with.
            flag = true;
            clear = before.Clear;
        }
    }
    if (!remember)
        recorded = forget(store, available, user, same) && recorded;
    // The profile remembers one name: a password kept for another goes.
    if (before.Flag && std::strcmp(before.Name, user) != 0)
        recorded = forget(store, available, before.Name, true) && recorded;
    if (kept)
        *kept = flag;
    if (secret[0] && !flag)
        QV_DEBUG_OUT("SaveProfile(), the password cannot be kept: only the name is remembered\n");
    const bool written = writeProfile(flag, user, clear, value);
    std::memset(secret, 0, sizeof(secret));
    return written && recorded;
}

bool CVantor::ForgetUserPassword()
{
    SProfile before;
    readProfile(before);
    if (!before.Flag && !before.Clear[0])
        return retryOwed();
    return SaveUserInfo(false, before.Name, nullptr, before.Value);
}

void CVantor::ResetOwedClears()
{
    UnwrittenOwed = SOwed();
    OwedUnwritten = false;
}

bool CVantor::ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* value,
                           bool* remembered)
{
    if (!name || nameSize <= 0 || !password || passwordSize <= 0)
        return false;
    unsigned char bytes[ProfileValue + 4] = {};
    const int length = readSave(ProfileFile, bytes, sizeof(bytes));
    if (length < 0) {
        QV_DEBUG_OUT("LoadProfile(), File %s not found \n", ProfileFile);
        return false;
    }
    if (length <= ProfileHeaderSize || std::memcmp(bytes, ProfileHeader, ProfileHeaderSize) != 0)
        return false;
    std::memset(name, 0, size_t(nameSize));
    std::memset(password, 0, size_t(passwordSize));
    const bool flagged = bytes[ProfileFlag] != 0;
    if (remembered)
        *remembered = flagged;
    const int stored = length > ProfileValue ? readInt(bytes + ProfileValue) : 0;
    if (value)
        *value = stored;
    copyField(name, nameSize, bytes + ProfileName);

    char user[ProfileField + 1] = {};
    copyField(user, sizeof(user), bytes + ProfileName);
    ISecretStore* store = secretStore();
    const bool available = store->available();
    if (available)
        settleOwed(store);
    else
        retryOwed();
    const unsigned char* clear = bytes + ProfilePassword;
    if (clear[0] && !flagged) {
        // A password in clear that was not to be remembered leaves the file.
        writeProfile(false, user, nullptr, stored);
    } else if (clear[0]) {
        // A file of an earlier version keeps the password in clear: it moves
        // to the store, and stays as it is until a store can take it.
        copyField(password, passwordSize, clear);
        char secret[ProfileField + 1] = {};
        copyField(secret, sizeof(secret), clear);
        if (available && roomToKeep(user, nullptr) && store->store(user, secret)) {
            noLongerOwed(user);
            writeProfile(true, user, nullptr, stored);
        }
        std::memset(secret, 0, sizeof(secret));
    } else if (flagged) {
        char secret[ProfileField + 1] = {};
        if (available && store->lookup(user, secret, sizeof(secret)))
            copyField(password, passwordSize, reinterpret_cast<const unsigned char*>(secret));
        std::memset(secret, 0, sizeof(secret));
    }
    std::memset(bytes, 0, sizeof(bytes));
    return true;
}

int CVantor::ReadTrophyAccount()
{
    unsigned char bytes[TrophyMarks] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    return length >= TrophyMarks ? readInt(bytes + TrophyAccount) : -1;
}

bool CVantor::BindTrophyAccount(int account)
{
    unsigned char bytes[TrophyFileSize] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    // Marks bound to an account stay with it; those of a file that is not
    // a trophy file are none.
    if (length >= 0 && (!trophyHeaderRight(bytes, length) ||
                        (length >= TrophyMarks && readInt(bytes + TrophyAccount) != -1)))
        std::memset(bytes + TrophyMarks, 0, TrophyCount);
    std::memcpy(bytes, TrophyHeader, TrophyHeaderSize);
    writeInt(bytes + TrophyAccount, account);
    writeSave(TrophyFile, bytes, sizeof(bytes), "BindTrophyAccount(), Error creating file %s \n");
    return true;
}

unsigned char* CVantor::LoadTrophyData(int account)
{
    unsigned char bytes[TrophyFileSize] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    if (length < TrophyMarks || !trophyHeaderRight(bytes, length) ||
        readInt(bytes + TrophyAccount) != account)
        return nullptr;
    unsigned char* marks = new (std::nothrow) unsigned char[TrophyCount];
    if (marks)
        std::memcpy(marks, bytes + TrophyMarks, TrophyCount);
    return marks;
}

bool CVantor::NotifyTrophy(int index)
{
    if (index < 0 || index >= TrophyCount)
        return false;
    unsigned char bytes[TrophyFileSize] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    if (length < 0)
        QV_DEBUG_OUT("[NotifyTrophy] No trophy profile, Create a new profile!\n");
    if (length < TrophyMarks || !trophyHeaderRight(bytes, length)) {
        if (length >= 0)
            QV_DEBUG_OUT("[NotifyTrophy] Header check failed! Clear ALL RECORD!\n");
        std::memset(bytes, 0, sizeof(bytes));
        std::memcpy(bytes, TrophyHeader, TrophyHeaderSize);
        writeInt(bytes + TrophyAccount, -1);
    }
    bytes[TrophyMarks + index] = 1;
    return writeSave(TrophyFile, bytes, sizeof(bytes),
                     "SaveTrophyData(), Error creating file %s \n");
}
